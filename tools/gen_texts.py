#!/usr/bin/env python3
"""Generates src/app/texts.h and src/app/texts.cpp from the table below.

The table is the one place where the program's own texts are written down.
Sources keep them as ISO-8859-1 bytes in octal escapes, so no compiler
character-set setting can change a byte. Menu items are "<shortcut>\\0<label>".
Run from the repository root after changing the table; commit both outputs.
"""
import sys

M = "\0"  # separates a menu item's shortcut character from its label

TEXTS = [
    # Messages and buttons
    (1001, "STR_TX_Ok", "_Ok"),
    (1002, "STR_TX_Err_CantCreateRequester", "Fehler: Requester kann nicht erzeugt werden !\n"),
    (1004, "STR_TX_Err_AppIconPos", "ERROR: ToolType APPICONPOS wrong, must be: X,Y\n"),
    (1012, "STR_TX_Err_WindowCantCreated", "Fenster kann nicht erstellt werden !"),
    (1013, "STR_TX_Err_GuiCantCreated", "GUI kann nicht erstellt werden !"),
    (1014, "STR_TX_Err_Endprogram", "_Programmende"),
    (1015, "STR_TX_Err_NoMemListentry", "Speichermangel für Listeneintrag"),
    (1017, "STR_TX_FirstLoadCDorCAT", "Es muss zuerst eine CD- oder Catalog-Datei geladen werden !"),
    (1018, "STR_TX_FirstLoadCD", "Es muss zuerst eine CD-Datei geladen werden !"),
    (1019, "STR_TX_StartNewProject", "Neues Projekt starten ?"),
    (1020, "STR_TX_StartNewProjectBut", "_Neu|_Abbrechen"),
    (1021, "STR_TX_CreateEntry", "Soll ein neuer Eintrag angelegt werden ?"),
    (1022, "STR_TX_CreateEntryBut", "_Neu|_Abbrechen"),
    (1023, "STR_TX_DelEntry", "Soll der Eintrag\nId %ld Label %s\nwirklich gelöscht werden ?"),
    (1024, "STR_TX_DelEntryBut", "_Löschen|_Abbrechen"),
    (1025, "STR_TX_TextLabel", "Label"),
    (1026, "STR_TX_TextToShort", "\nText ist zu kurz, muss mindestens %ld Zeichen haben."),
    (1027, "STR_TX_TextToLong", "\nText ist zu lang, darf maximal %ld Zeichen haben."),
    (1028, "STR_TX_TextMissing", "\nÜbersetzter Text fehlt."),
    (1029, "STR_TX_TextPlaceholder", "\nAnzahl % Platzhalter sind nicht identisch."),
    (1031, "STR_TX_AllTextsOk", "Alle Texte sind vorhanden und korrekt."),
    (1032, "STR_TX_NoMissingTrans", "Keine fehlenden Übersetzungen vorhanden."),
    (1033, "STR_TX_WrongSaveCT", "Die Übersetzungen sind unvollständig oder fehlerhaft !\nTrotzdem speichern ?"),
    (1034, "STR_TX_WrongSaveCTBut", "_Speichern|_Abbrechen"),
    (1035, "STR_TX_WrongSaveCAT", "Die Übersetzungen sind unvollständig oder fehlerhaft !\nDer Catalog enthält nicht alle Texte.\nTrotzdem speichern ?"),
    (1036, "STR_TX_WrongSaveCATBut", "_Speichern|_Abbrechen"),
    (1037, "STR_TX_IdNotFoundGet", "ERROR: id %ld data not found to get !\n"),
    (1038, "STR_TX_IdNotFoundSet", "ERROR: id %ld data not found to set !\n"),
    (1051, "STR_TX_Error", "Fehler"),
    (1052, "STR_TX_OpenFile", "%s-Datei <%s>\nkann nicht geöffnet werden !\n(%s)"),
    (1053, "STR_TX_OpenFileWrite", "%s-Datei <%s>\nkann nicht geöffnet werden zum Schreiben !\n(%s)"),
    (1054, "STR_TX_FileNoCatalog", "Datei <%s> ist kein Catalog !"),
    (1055, "STR_TX_FileExists", "Die Datei\n<%s>\nexistiert bereits !\n\nDatei überschreiben oder mit neuem Namen anlegen ?"),
    (1056, "STR_TX_FileExistsBut", "Über_schreiben|_Neu|_Abbrechen"),
    (1057, "STR_TX_WriteFileOk", "%s-Datei <%s>\nwurde korrekt gespeichert."),
    (1058, "STR_TX_WriteFileFailed", "%s-Datei <%s>\nkonnte nicht vollständig geschrieben werden !\n(%s)"),
    (1059, "STR_TX_NameTooLong", "Der Catalog-Name <%s>\nist zu lang, er darf höchstens %ld Zeichen haben !"),
    (1060, "STR_TX_PathTooLong", "Das Verzeichnis <%s>\nist zu lang, es darf höchstens %ld Zeichen haben !"),
    (1061, "STR_TX_IdExists", "Die Id %ld ist bereits vergeben !\nBitte eine andere Id wählen."),
    (1062, "STR_TX_ReadFileFailed", "%s-Datei <%s>\nkonnte nicht vollständig gelesen werden !\n(%s)"),
    (1063, "STR_TX_BadLabelLine", "%s-Datei <%s>\nZeile %ld ist keine gültige Label-Zeile:\n<%.80s>"),
    (1064, "STR_TX_TextCut", "%s-Datei <%s>\nZeile %ld: Der Text von <%s> ist länger als %ld Zeichen\nund wurde gekürzt."),
    (1065, "STR_TX_AboutText", "Editor für die Catalog-Dateien des Locale-Systems:\nBeschreibungen (.cd), Übersetzungen (.ct)\nund binäre Catalogs (.catalog) lesen,\nbearbeiten, prüfen und schreiben."),
    (1066, "STR_TX_NotReadableBack", "%s-Datei <%s>\nwurde nicht geschrieben: der Eintrag\nId %ld Label <%s>\nhat eine Zeile, die beim Lesen nicht als Text gälte:\n<%.40s>"),

    # Menu strip
    (1101, "STR_TX_Menu_Project", "Projekt"),
    (1102, "STR_TX_Menu_New", "N" + M + "Neu ..."),
    (1103, "STR_TX_Menu_About", "?" + M + "Über ..."),
    (1104, "STR_TX_Menu_Quit", "Q" + M + "Beenden"),
    (1105, "STR_TX_Menu_Action", "Aktionen"),
    (1106, "STR_TX_Menu_CheckTexts", "P" + M + "Prüfen Texte"),
    (1107, "STR_TX_Menu_TransTexts", " " + M + "Fehlende Texte übersetzen"),
    (1108, "STR_TX_Menu_ReadCD", "D" + M + "Lesen CD"),
    (1109, "STR_TX_Menu_ReadCT", "T" + M + "Lesen CT"),
    (1110, "STR_TX_Menu_ReadCatalog", "C" + M + "Lesen Catalog"),
    (1111, "STR_TX_Menu_WriteCD", " " + M + "Schreiben CD"),
    (1112, "STR_TX_Menu_WriteCT", " " + M + "Schreiben CT"),
    (1113, "STR_TX_Menu_WriteCatalog", "W" + M + "Schreiben Catalog"),
    (1114, "STR_TX_Menu_Setting", "Einstellungen"),
    (1115, "STR_TX_Menu_ShowHint", " " + M + "Hinweise anzeigen ?"),
    (1116, "STR_TX_Menu_Settings", " " + M + "Einstellungen ..."),

    # Main window gadgets and list columns
    (1121, "STR_TX_Gad_Name", "Catalog-Name:"),
    (1122, "STR_TX_Gad_Path", "Basis-Verzeichnis"),
    (1123, "STR_TX_Gad_Version", "Version:"),
    (1124, "STR_TX_Gad_Language", "Language:"),
    (1125, "STR_TX_Gad_Codeset", "Codeset:"),
    (1126, "STR_TX_Gad_ReadCD", "Lesen CD"),
    (1127, "STR_TX_Gad_ReadCT", "Lesen CT"),
    (1128, "STR_TX_Gad_ReadCatalog", "Lesen Catalog"),
    (1129, "STR_TX_Gad_WriteCD", "Schreiben CD"),
    (1130, "STR_TX_Gad_WriteCT", "Schreiben CT"),
    (1131, "STR_TX_Gad_WriteCatalog", "Schreiben Catalog"),
    (1132, "STR_TX_Gad_ListId", "Id"),
    (1133, "STR_TX_Gad_ListLabel", "Label"),
    (1134, "STR_TX_Gad_ListMin", "Minlänge"),
    (1135, "STR_TX_Gad_ListMax", "Maxlänge"),
    (1136, "STR_TX_Gad_ListText", "Text"),
    (1137, "STR_TX_Gad_ListTrans", "Übersetzt"),
    (1138, "STR_TX_Gad_CatEdit", "_Bearbeiten"),
    (1139, "STR_TX_Gad_CatNew", "_Neuer Eintrag"),
    (1140, "STR_TX_Gad_CatDel", "Eintrag _löschen"),
    (1141, "STR_TX_Gad_GroupProject", "Projekt Informationen"),
    (1142, "STR_TX_Gad_GroupListe", "Catalog Texte"),
    (1143, "STR_TX_Gad_GroupAction", "Aktionen"),

    # Entry editor
    (1171, "STR_TX_EditWindowTitle", "Tolkwerk - Eintrag bearbeiten"),
    (1172, "STR_TX_Err_EditCantCreated", "Bearbeitungs-Fenster konnte nicht erzeugt werden !"),
    (1173, "STR_TX_Gad_GroupData", "Daten"),
    (1174, "STR_TX_Gad_Use", "Übernehmen"),
    (1175, "STR_TX_Gad_Cancel", "Abbrechen"),

    # Settings window
    (1191, "STR_TX_PrefsWindowTitle", "Tolkwerk - Einstellungen"),
    (1192, "STR_TX_Err_PrefsCantCreated", "Einstellungs-Fenster konnte nicht erzeugt werden !"),
    (1193, "STR_TX_Err_PrefsFileWrongTyp", "Prefs-Datei ist keine Einstellungsdatei für Tolkwerk !"),
    (1194, "STR_TX_Err_PrefsFileCantSave", "Prefs-Datei kann nicht gespeichert werden !\n(%s)"),
    (1195, "STR_TX_VersionFromFile", "nur aus Dateien"),
    (1196, "STR_TX_VersionAutomatic", "generieren wenn nicht vorhanden"),
    (1197, "STR_TX_WinposCenter", "zentriert"),
    (1198, "STR_TX_WinposLefttop", "links-oben"),
    (1199, "STR_TX_WinposSave", "speichern"),
    (1200, "STR_TX_WinsizeAuto", "automatisch"),
    (1201, "STR_TX_WinsizeSave", "speichern"),
    (1202, "STR_TX_Gad_Winpos", "Fenster Position"),
    (1203, "STR_TX_Gad_Winsize", "Fenster Größe"),
    (1204, "STR_TX_Gad_DefaultGroup", "Default Werte"),
    (1205, "STR_TX_Gad_WindataGroup", "Fensterdaten"),

    # The command-line tool (console texts)
    (1221, "STR_TX_Cli_Usage", "Aufruf: tolkwerk-cli show DATEI... [--bytes] | convert EINGABE... -o AUSGABE [--force] [--strict] | check DATEI... [--json] | header CD -o AUSGABE [--template VORLAGE] | stats CD ÜBERSETZUNG... [--json] | pretranslate CD [CT] --memory VERZEICHNIS... -o AUSGABE | --help | --version\n  --compat --fuzzy --quiet --from ART --to ART; - steht für die Standardeingabe oder Standardausgabe\n"),
    (1222, "STR_TX_Cli_Help", "tolkwerk-cli liest und schreibt die Catalog-Dateien .cd, .ct und .catalog;\ndie Dateiart ergibt sich aus der Endung.\n\n  show DATEI... [--bytes]\n      liest die Dateien der Reihe nach in ein Projekt und gibt es als JSON aus,\n      die Texte als Zeichen ihres Zeichensatzes (--bytes: Bytes ab 0x80 als U+0080-U+00FF).\n  convert EINGABE... -o AUSGABE [--force] [--strict]\n      liest die Eingaben der Reihe nach und schreibt AUSGABE im Format ihrer Endung.\n      Vor einer .ct- oder .catalog-Datei werden die Übersetzungen geprüft.\n      --force   eine vorhandene AUSGABE wird überschrieben\n      --strict  bei fehlerhaften Einträgen wird nichts geschrieben\n  check DATEI...\n      liest die Dateien (darunter eine .cd-Datei) und zeigt jeden fehlerhaften Eintrag.\n  -h, --help      diese Hilfe\n  -V, --version   die Version\n\nRückgabewerte: 0 fertig, 1 fehlerhafte Einträge, 2 falscher Aufruf,\n3 eine Datei konnte nicht gelesen oder geschrieben werden.\n"),
    (1223, "STR_TX_Cli_Version", "tolkwerk-cli %s (%s)\n"),
    (1224, "STR_TX_Cli_UnknownCommand", "Unbekannter Befehl <%s>\n"),
    (1225, "STR_TX_Cli_UnknownOption", "Unbekannte Option <%s>\n"),
    (1226, "STR_TX_Cli_OptionNeedsValue", "Die Option <%s> braucht einen Wert\n"),
    (1227, "STR_TX_Cli_OptionNotHere", "Die Option <%s> gilt nicht für <%s>\n"),
    (1228, "STR_TX_Cli_NoFiles", "Es wurde keine Datei angegeben\n"),
    (1229, "STR_TX_Cli_NoOutput", "Es wurde keine Ausgabedatei angegeben (-o AUSGABE)\n"),
    (1230, "STR_TX_Cli_TwoOutputs", "Es darf nur eine Ausgabedatei angegeben werden\n"),
    (1231, "STR_TX_Cli_UnknownKind", "Datei <%s>: unbekannte Dateiart, erwartet wird .cd, .ct, .catalog, .po oder .pot\n"),
    (1232, "STR_TX_Cli_FileExists", "Die Datei <%s> existiert bereits; mit --force wird sie überschrieben\n"),
    (1233, "STR_TX_Cli_NotWritten", "Fehlerhafte Einträge gefunden: <%s> wurde nicht geschrieben\n"),
    (1234, "STR_TX_Cli_HelpCompat",
     "\n"
     "Mit --compat (bei show, convert und check) werden .cd- und .ct-Dateien in der\n"
     "Syntax des verbreiteten Catalog-Compilers gelesen: Ids wie (+2//), ($1F//) oder\n"
     "(0x10//), Label-Zeilen ohne Leerzeichen vor \"(\", Kommentare zwischen allen\n"
     "Einträgen, Texte, die mit \";\" oder \"#\" beginnen; in der .catalog-Datei werden\n"
     "dann auch \\t, \\e, \\x1B, \\033 und die übrigen C-Escapes umgesetzt.\n"),

    # Codesets
    (1500, "STR_TX_TextNotUtf8", "\nÜbersetzter Text ist kein gültiges UTF-8 (ab Byte %ld)."),
    (1501, "STR_TX_CharNotInCodeset", "Das Zeichen %s kann hier nicht eingegeben werden: der Zeichensatz %s hat es nicht."),

    # Any file, unsaved changes
    (1600, "STR_TX_Menu_Open", "O" + M + "Öffnen ..."),
    (1601, "STR_TX_Menu_Recent", " " + M + "Zuletzt geöffnet"),
    (1602, "STR_TX_Menu_Save", "S" + M + "Speichern"),
    (1603, "STR_TX_Menu_SaveTransAs", " " + M + "Übersetzung speichern unter ..."),
    (1604, "STR_TX_Menu_SaveCatalogAs", " " + M + "Catalog speichern unter ..."),
    (1605, "STR_TX_UnsavedChanges", "Das Projekt hat Änderungen, die noch nicht gespeichert sind.\n\nVorher speichern ?"),
    (1606, "STR_TX_UnsavedChangesBut", "_Speichern|_Verwerfen|_Abbrechen"),
    (1607, "STR_TX_Req_Open", "Öffnen"),
    (1608, "STR_TX_Req_SaveTrans", "Übersetzung speichern unter"),
    (1609, "STR_TX_Req_SaveCatalog", "Catalog speichern unter"),
    (1610, "STR_TX_Req_SaveCD", "Beschreibung speichern unter"),
    (1611, "STR_TX_UnknownKind", "Die Datei <%s>\nist von unbekannter Art; erwartet wird eine dieser Endungen:\n%s"),
    (1612, "STR_TX_WrongKindHere", "Die Datei <%s>\nkann hier nicht geschrieben werden; erwartet wird die Endung:\n%s"),
    # Finding, filtering and translating in the main window
    (1650, "STR_TX_Gad_Search", "_Suchen:"),
    (1651, "STR_TX_Gad_Filter", "_Filter:"),
    (1652, "STR_TX_FilterAll", "alle Einträge"),
    (1653, "STR_TX_FilterUntranslated", "unübersetzte"),
    (1654, "STR_TX_FilterFaulty", "fehlerhafte"),
    (1655, "STR_TX_FilterChanged", "mit geänderter Quelle"),
    (1656, "STR_TX_Status", "%ld von %ld übersetzt, %ld fehlerhaft, %ld mit geänderter Quelle, %ld angezeigt"),
    (1657, "STR_TX_Gad_GroupPane", "Übersetzen"),
    (1658, "STR_TX_Gad_PaneOldSource", "Früherer Text"),
    (1659, "STR_TX_Gad_PaneConfirm", "Bestätigen und _weiter"),
    (1660, "STR_TX_Gad_PaneRevert", "_Zurücksetzen"),
    (1661, "STR_TX_PaneLimits", "Länge %ld, Minlänge %ld, Maxlänge %ld"),
    (1662, "STR_TX_PaneCheckOk", "Geprüft: in Ordnung."),
    (1663, "STR_TX_PaneCheckFaulty", "Geprüft:%s"),
    (1664, "STR_TX_PaneSourceChanged", "\nDer Originaltext wurde geändert, seit übersetzt wurde."),
    (1665, "STR_TX_PaneNoMore", "Kein weiterer Eintrag unter diesem Filter."),
    (1666, "STR_TX_Gad_GroupResults", "Prüfergebnis"),
    (1667, "STR_TX_Gad_ListFault", "Fehler"),
    (1668, "STR_TX_Cli_Warning", "Warnung:"),
    (1669, "STR_TX_Cli_SourceChanged", "\nDer Originaltext wurde geändert, seit übersetzt wurde.\n  übersetzt aus: <"),
    (1670, "STR_TX_Cli_SourceNow", ">\n  jetzt:         <"),

    # Start-up without a window system
    (1700, "STR_TX_Err_NoDisplay",
     "%s: Keine Anzeige für Fenster (DISPLAY und WAYLAND_DISPLAY sind nicht gesetzt); ohne Fenster arbeitet tolkwerk-cli.\n"),
    (1701, "STR_TX_Err_DisplayCantOpen",
     "%s: Die Anzeige für Fenster kann nicht geöffnet werden (%s); ohne Fenster arbeitet tolkwerk-cli.\n"),

    # Settings window: where the settings are kept
    (1702, "STR_TX_PrefsFileHint",
     "Die Einstellungen gelten sofort und werden beim Schließen des Hauptfensters gespeichert in\n%s"),

    # Gettext PO files, the C header and the translation statistics
    (1800, "STR_TX_Cli_HelpBridges", "\nAuch .po- und .pot-Dateien (gettext) werden gelesen und geschrieben; convert\nübernimmt aus einer .po-Datei mit --fuzzy auch die als fuzzy markierten Texte.\n  header CD -o DATEI.h [--force]\n      schreibt die C-Header-Datei mit den Nummern und Texten der Einträge.\n  header CD --template VORLAGE.sd -o DATEI\n      schreibt DATEI nach einer Quelltext-Vorlage (.sd) des Catalog-Compilers:\n      C, C++, E, Oberon, Modula-2, Assembler, der Code zum Öffnen des Catalogs ...\n  stats CD ÜBERSETZUNG... [--json]\n      zeigt für jede Übersetzung, wie viele Texte übersetzt, fehlerhaft,\n      geändert oder nicht vorhanden sind, und die Summe.\n  check --json  gibt die fehlerhaften Einträge als JSON aus.\n"),
    (1801, "STR_TX_TextCodeset", "\nEin Zeichen der Übersetzung gibt es im Zeichensatz des Projekts nicht."),
    (1802, "STR_TX_PoReadError", "%s-Datei <%s>\nkann nicht gelesen werden:\n%s"),
    (1804, "STR_TX_CharsetNoConversion", "%s-Datei <%s>\nDer Zeichensatz <%s> kann nicht in den Zeichensatz <%s> umgesetzt werden !"),
    (1805, "STR_TX_PoTextCut", "%s-Datei <%s>\nDer Text von <%s> ist länger als %ld Zeichen\nund wurde gekürzt."),
    (1806, "STR_TX_DuplicateLabel", "%s-Datei <%s>\nwurde nicht geschrieben: das Label <%s> steht mehr als einmal in der Liste !"),
    (1807, "STR_TX_NotCName", "%s-Datei <%s>\nwurde nicht geschrieben: das Label <%s> (Id %ld)\nist kein Name, den C erlaubt !"),
    (1808, "STR_TX_BadByte", "%s-Datei <%s>\nwurde nicht geschrieben: der Text von <%s> (Id %ld)\nhat ein Byte, das der Zeichensatz <%s> nicht kennt !"),
    (1809, "STR_TX_Cli_StatsLine", "%ld/%ld übersetzt, %ld fehlerhaft, %ld Warnungen, %ld geändert, %ld fehlen in der Übersetzung, %ld nicht in der Beschreibung\n"),
    (1810, "STR_TX_Cli_StatsTotal", "Gesamt"),
    (1811, "STR_TX_Cli_HeaderKind", "Die Ausgabe von header muss eine .h-Datei sein: <%s>\n"),

    # Output and memory failures of tolkwerk-cli
    (1900, "STR_TX_Cli_OutputFailed", "tolkwerk-cli: Die Ausgabe konnte nicht geschrieben werden (%s)\n"),
    (1901, "STR_TX_Err_NoMemory", "Nicht genug Speicher: %s wurde abgebrochen.\n"),

    # Source files the default syntax cannot read, and files that are no source
    (1902, "STR_TX_NotDefaultSyntax",
     "%s-Datei <%s>\nZeile %ld: %s\n<%.80s>\nDie Datei wurde nicht gelesen. In der Syntax des Catalog-Compilers\nliest sie tolkwerk-cli mit --compat."),
    (1903, "STR_TX_NotDefaultSyntaxAsk",
     "%s-Datei <%s>\nZeile %ld: %s\n<%.80s>\nSoll die Datei in der Syntax des Catalog-Compilers gelesen werden ?"),
    (1904, "STR_TX_NotDefaultSyntaxBut", "_Ja|_Nein"),
    (1905, "STR_TX_Fault_NoLabelLine", "keine Label-Zeile der Form LABEL (ID/MIN/MAX)"),
    (1906, "STR_TX_Fault_NotANumber", "Id, Minimum oder Maximum ist keine Dezimalzahl"),
    (1907, "STR_TX_Fault_OutOfRange", "Id, Minimum oder Maximum ist zu groß für sein Feld"),
    (1908, "STR_TX_LabelTooLongLine",
     "%s-Datei <%s>\nZeile %ld: Das Label ist länger als %ld Zeichen:\n<%.80s>\nDie Datei wurde nicht gelesen."),
    (1909, "STR_TX_FileTooLarge", "%s-Datei <%s>\nist größer als %ld MiB und wird nicht gelesen."),
    (1910, "STR_TX_FileIsUtf16",
     "%s-Datei <%s>\nist in UTF-16 geschrieben und wird nicht gelesen;\nsie muss zuerst nach UTF-8 oder in den Zeichensatz ihrer Sprache umgewandelt werden."),
    (1911, "STR_TX_Fault_NoCtLabel", "keine Label-Zeile: ein Label hat keine Leerzeichen"),

    # Entries only a translation has, and memory that runs out in the window
    (1920, "STR_TX_TextNotInDescription", "\nDer Eintrag steht nicht in der Beschreibung (CD), seine Id ist nur seine Stelle in der CT-Datei."),
    (1921, "STR_TX_SameIdNotWritten",
     "Catalog-Datei <%s>:\nDie Id dieser Einträge hat schon ein früherer Eintrag;\nihre Übersetzungen (%ld) wurden nicht geschrieben:\n%s"),
    (1922, "STR_TX_Err_NoMemoryCommand", "Nicht genug Speicher: der Befehl wurde abgebrochen."),
    (2100, "STR_TX_IdUsedTwice", "%s-Datei <%s>\nDie ID %ld steht zweimal darin, in Zeile %ld und in Zeile %ld.\nDie Datei wurde nicht gelesen."),
    (2101, "STR_TX_LabelUsedTwice", "%s-Datei <%s>\nDas Label %s steht zweimal darin, in Zeile %ld und in Zeile %ld.\nDie Datei wurde nicht gelesen."),
    (2102, "STR_TX_Cli_TranslationsOverridden", "%s: %ld Übersetzungen früherer Dateien ersetzt, die spätere Datei gilt (zuerst %s)."),
    (2103, "STR_TX_ChunkNotWritten", "Catalog-Datei <%s>:\nDiese Zeilen der Übersetzung ergeben keinen Chunk: sein Name hat nicht\n4 Zeichen oder ist einer, den der Katalog selbst hat:\n%s"),
    (2150, "STR_TX_Fault_OtherEscape", "ein Escape, das die Syntax des Catalog-Compilers anders liest"),
    (2151, "STR_TX_Fault_CommentForText", "eine Kommentar- oder Kopfzeile, wo der Text steht; die Syntax des Catalog-Compilers liest sie als Text"),
    # The check: placeholders by the arguments they take
    (2152, "STR_TX_Fault_HashLabel", "ein Label, das mit # beginnt; die Syntax des Catalog-Compilers liest die Zeile als Befehl"),
    (2153, "STR_TX_WriteTooLarge", "%s-Datei <%s>\nwurde nicht geschrieben: sie wäre größer als %ld MiB,\nmehr als beim Lesen angenommen wird."),
    (2200, "STR_TX_PoBadContext", "der Kontext <%s> ist kein Label: erlaubt sind A-Z, a-z, 0-9 und _, höchstens %ld Zeichen"),
    (2201, "STR_TX_PoSameContext", "der Kontext <%s> steht schon in Zeile %ld"),
    (2202, "STR_TX_PoTextTooLong", "die Übersetzung von <%s> ist länger als %ld Zeichen"),
    (2203, "STR_TX_PoFuzzyAsk", "%s-Datei <%s>\nenthält %ld als fuzzy markierte Übersetzungen.\nSollen sie als fertig gelten oder als Übersetzungen\neines geänderten Originaltexts markiert werden ?"),
    (2204, "STR_TX_PoFuzzyAskBut", "Als _fertig|Als _geändert markieren"),
    (2205, "STR_TX_PoLeftOut", "%s-Datei <%s>\nwurde gelesen.\n%s"),
    (2206, "STR_TX_PoPlural", "Zeile %ld: <%s>: Mehrzahlformen werden von Katalogen nicht unterstützt; die Meldung wurde ausgelassen.\n"),
    (2207, "STR_TX_PoPluralFirst", "Zeile %ld: <%s>: Mehrzahlformen werden von Katalogen nicht unterstützt; die erste Form wurde übernommen.\n"),
    (2208, "STR_TX_PoObsolete", "%ld veraltete Meldungen (#~) wurden ausgelassen.\n"),
    (2209, "STR_TX_Cli_HelpPo", "  --fuzzy         als fuzzy markierte Übersetzungen einer .po-Datei gelten als fertig;\n                  ohne die Option als Übersetzungen eines geänderten Originaltexts.\n  --plural-first  von Meldungen mit Mehrzahlformen wird die erste Form übernommen.\n"),
    (2250, "STR_TX_TextFormatKind", "\nPlatzhalter %.12s passt nicht zu %.12s im Originaltext (Argument %ld)."),
    (2251, "STR_TX_TextFormatMixed", "\nPlatzhalter mit und ohne Position (N$) sind gemischt: %.12s"),
    (2252, "STR_TX_TextFormatNoArgument", "\nPlatzhalter %.12s: der Originaltext hat kein Argument %ld."),
    (2253, "STR_TX_TextFormatUnused", "\nArgument %ld des Originaltexts (%.12s) liest kein Platzhalter."),
    # The check's warnings
    (2260, "STR_TX_WarnLineBreaks", "Die Übersetzung hat %ld Zeilenumbrüche, der Originaltext %ld."),
    (2261, "STR_TX_WarnBlanks", "Die Leerzeichen am Anfang oder Ende weichen vom Originaltext ab."),
    (2262, "STR_TX_WarnPunctuation", "Das Satzzeichen am Ende ist <%s>, im Originaltext <%s>."),
    (2263, "STR_TX_WarnHotkey", "Die Übersetzung hat %ld Tastenkürzel-Zeichen _, der Originaltext %ld."),
    (2264, "STR_TX_WarnEscapes", "Die Escape-Sequenzen sind <%.60s>, im Originaltext <%.60s>."),
    (2265, "STR_TX_WarnUntranslated", "Die Übersetzung ist gleich dem Originaltext: wohl nicht übersetzt."),
    # The editing pane and the results
    (2270, "STR_TX_PaneStoredFaulty", "\nGespeichert, aber fehlerhaft: Strg+Return noch einmal geht zum nächsten Eintrag."),
    (2271, "STR_TX_FilterWarnings", "mit Warnungen"),
    # The check on the command line
    (2280, "STR_TX_Cli_CheckFile", "Übersetzung <%s>:"),
    (2300, "STR_TX_Cli_Pretranslated", "%ld Übersetzungen aus dem Gedächtnis eingesetzt; das Gedächtnis kennt %ld Texte aus %ld Dateien.\n"),
    (2301, "STR_TX_Cli_Ambiguous", "Leer gelassen, das Gedächtnis kennt %ld verschiedene Übersetzungen: Label %ld "),
    (2302, "STR_TX_Cli_NeedMemory", "pretranslate braucht mindestens ein --memory VERZEICHNIS\n"),
    (2303, "STR_TX_Cli_NoLanguage", "Die Sprache der Übersetzung ist nicht bekannt: keine Datei nennt sie (## language),\nund weder der Name der Ausgabe noch ihr Verzeichnis ist eine Sprache.\n"),
    (2304, "STR_TX_Cli_MemoryUnreadable", "Gedächtnis: <%s> wurde nicht gelesen und übergangen\n"),
    (2305, "STR_TX_Cli_HelpMemory", "  pretranslate CD [CT] --memory VERZEICHNIS... -o AUSGABE [--force]\n      setzt in jede leere Übersetzung die ein, die das Gedächtnis für genau diesen\n      Text kennt: die Kataloge (.cd mit ihren .ct und .catalog) in den Verzeichnissen.\n      Texte mit mehreren verschiedenen Übersetzungen bleiben leer und werden genannt.\n"),
    (2310, "STR_TX_Menu_Edit", "Bearbeiten"),
    (2311, "STR_TX_Menu_Suggestion1", "1\x00Vorschlag 1 übernehmen"),
    (2312, "STR_TX_Menu_Suggestion2", "2\x00Vorschlag 2 übernehmen"),
    (2313, "STR_TX_Menu_Suggestion3", "3\x00Vorschlag 3 übernehmen"),
    (2314, "STR_TX_Menu_PreTranslate", " \x00Vorübersetzen aus dem Gedächtnis"),
    (2315, "STR_TX_Menu_NextOpen", " \x00Nächster offener Eintrag"),
    (2316, "STR_TX_Menu_PreviousOpen", " \x00Vorheriger offener Eintrag"),
    (2317, "STR_TX_Menu_CopySource", "B\x00Originaltext übernehmen"),
    (2318, "STR_TX_Gad_PaneSuggestions", "Vorschläge"),
    (2319, "STR_TX_Gad_SuggestKey", "Strg+"),
    (2320, "STR_TX_Gad_SuggestFrom", "Herkunft"),
    (2321, "STR_TX_SuggestOwn", "dieses Projekt: %s"),
    (2322, "STR_TX_PreTranslated", "%ld Übersetzungen wurden aus dem Gedächtnis eingesetzt.\nSie sind markiert, bis sie bestätigt oder geändert werden."),
    (2323, "STR_TX_PreTranslateAmbiguous", "\n\nLeer gelassen, weil das Gedächtnis mehrere Übersetzungen kennt (%ld):\n%s"),
    (2324, "STR_TX_FilterMemory", "aus dem Gedächtnis"),
    (2325, "STR_TX_Gad_PrefsMemory", "Gedächtnis: Ordner mit Katalogen, einer je Zeile"),
    (2326, "STR_TX_MemoryUnreadable", "Gedächtnis: %ld Dateien wurden nicht gelesen, zuerst <%s>"),
    (2327, "STR_TX_MemoryNoFolders", "Das Gedächtnis hat keine Ordner: in den Einstellungen werden sie eingetragen. Nur die Übersetzungen dieses Projekts zählen."),
    (2330, "STR_TX_WarnSpelling", "Unbekannte Wörter: %s"),
    (2331, "STR_TX_Cli_NoDictionary", "Kein Wörterbuch für die Sprache <%s> (hunspell %s): die Rechtschreibung wird nicht geprüft.\n"),
    (2332, "STR_TX_Cli_HelpSpell", "  check --spell  warnt auch vor Wörtern, die das hunspell-Wörterbuch der Sprache\n      nicht kennt (Regel spelling).\n"),
    (2333, "STR_TX_NoDictionary", "Kein Wörterbuch für die Sprache <%s> (hunspell %s): die Rechtschreibung wird nicht geprüft."),
    (2334, "STR_TX_Menu_AddWord", "<%s> zu meinen Wörtern"),
    (2400, "STR_TX_Sd_UnknownStringType", "Vorlage <%s>\nZeile %ld: unbekannte Stringart <%s>\n(bekannt sind None, C, Oberon, E und Assembler)"),
    (2401, "STR_TX_Sd_TooWide", "Vorlage <%s>\nZeile %ld: eine Breite von mehr als %ld gibt es nicht"),
    (2402, "STR_TX_Sd_OpenList", "Vorlage <%s>\nZeile %ld: nach %%( fehlt die schließende Klammer"),
    (2403, "STR_TX_Sd_NotPrintable", "Vorlage <%s>\nZeile %ld: der Text von <%s> hat ein Byte, das die Stringart None nicht schreiben kann"),
    (2404, "STR_TX_Sd_CantRead", "Vorlage <%s>\nkann nicht gelesen werden: %s"),
    (2405, "STR_TX_Sd_CantWrite", "Datei <%s>\nkonnte nicht geschrieben werden: %s"),
    (2406, "STR_TX_Cli_UnknownKindWord", "Unbekannte Dateiart <%s> bei <%s>, erwartet wird %s\n"),
    (2407, "STR_TX_Cli_StdioNeedsKind", "Bei <-> sagt keine Endung die Dateiart: sie wird mit %s ART angegeben\n"),
    (2408, "STR_TX_Cli_StdinTwice", "Die Standardeingabe (-) kann nur einmal gelesen werden\n"),
    (2409, "STR_TX_Cli_StdinFailed", "tolkwerk-cli: Die Standardeingabe konnte nicht gelesen werden (%s)\n"),
    (2410, "STR_TX_Cli_HelpPipes", "\nEin - als Eingabe liest die Standardeingabe, -o - schreibt auf die Standardausgabe.\nWo keine Endung die Dateiart sagt, nennen sie --from ART (für die Eingaben)\nund --to ART (für die Ausgabe); ART ist cd, ct, catalog, po, pot oder h.\n  --quiet     nur Fehler werden ausgegeben (keine Meldung über gespeicherte Dateien)\n"),
    (2411, "STR_TX_Gui_Help", "Aufruf: Tolkwerk [DEBUG=WÖRTER] [DATEI...]\n\nTolkwerk bearbeitet die Catalog-Dateien eines Programms: die Beschreibung (.cd),\nihre Übersetzungen (.ct, .po) und die Catalogs (.catalog). Die genannten Dateien\nwerden der Reihe nach in ein Projekt gelesen.\n\n  DEBUG=WÖRTER   Testausgaben auf der Konsole, z.B. DEBUG=SCANNER,SAVER\n  --help         diese Hilfe\n  --version      die Version\n\nOhne Fenster arbeitet tolkwerk-cli mit denselben Dateien (tolkwerk-cli --help).\n"),
    (2412, "STR_TX_Gui_Version", "Tolkwerk %s (%s)\n"),
    (2413, "STR_TX_Header_Refused", "%s-Datei <%s>\nwurde nicht geschrieben: das Label <%s>%s\n%s !"),
    (2414, "STR_TX_Header_Line", " (Zeile %ld von <%s>)"),
    (2415, "STR_TX_Header_NotCName", "ist kein Name, den C erlaubt"),
    (2416, "STR_TX_Header_Keyword", "ist ein Schlüsselwort von C"),
    (2417, "STR_TX_Header_OwnName", "ist ein Name, den die Header-Datei selbst vergibt"),
    (2418, "STR_TX_Header_Twice", "steht mehr als einmal in der Liste"),
    (2419, "STR_TX_Header_StrName", "ist der Name, den die Header-Datei dem Text von <%s> gibt"),
    (2420, "STR_TX_Header_SameId", "hat die Id %ld, die schon <%s> hat"),
    # Undo and redo
    (2500, "STR_TX_Menu_Undo", " \x00Rückgängig"),
    (2501, "STR_TX_Menu_Redo", " \x00Wiederherstellen"),
    (2502, "STR_TX_Menu_UndoStep", "Rückgängig: %s"),
    (2503, "STR_TX_Menu_RedoStep", "Wiederherstellen: %s"),
    (2504, "STR_TX_Step_Translation", "Übersetzung von %s"),
    (2505, "STR_TX_Step_Confirm", "Bestätigung von %s"),
    (2506, "STR_TX_Step_NewEntry", "Neuer Eintrag %s"),
    (2507, "STR_TX_Step_DeleteEntry", "Löschen von %s"),
    (2508, "STR_TX_Step_EditEntry", "Änderung von %s"),
    (2509, "STR_TX_Step_PreTranslate", "Vorübersetzen"),
    (2510, "STR_TX_Step_Version", "Änderung der Version"),
    (2511, "STR_TX_Step_Language", "Änderung der Sprache"),
    (2512, "STR_TX_Step_Codeset", "Änderung des Zeichensatzes"),
    (2513, "STR_TX_Step_Header", "Änderung der Projektdaten"),
    (2514, "STR_TX_Step_Comments", "Notiz zu %s"),
    (2515, "STR_TX_UndoLost", "Der Speicher reichte nicht für die Schritte, die rückgängig gemacht werden können:\nwas bis hierher getan wurde, bleibt, wie es ist."),
    # Translator notes
    (2540, "STR_TX_Menu_EditNote", "M\x00Notiz für Übersetzer..."),
    (2541, "STR_TX_NoteWindowTitle", "Notiz für Übersetzer"),
    (2542, "STR_TX_Gad_Note", "_Notiz"),
    (2543, "STR_TX_NoteAbout", "Die Notiz steht in der Übersetzung (.ct) als Kommentarzeilen über dem\nEintrag %s, in einer PO-Datei als Kommentar für Übersetzer."),
    (2544, "STR_TX_PaneNote", "Notiz: %s"),
    (2545, "STR_TX_NoteNoEntry", "Es ist kein Eintrag ausgewählt, zu dem die Notiz gehören könnte."),
    (2570, "STR_TX_Gad_ListState", "Stand"),
    (2571, "STR_TX_MarkFaulty", "fehlerhaft"),
    (2572, "STR_TX_MarkUntranslated", "nicht übersetzt"),
    (2573, "STR_TX_MarkWarned", "mit Warnungen"),
    (2574, "STR_TX_MarkChanged", "Originaltext geändert"),
    (2575, "STR_TX_MarkMemory", "aus dem Gedächtnis"),
    (2576, "STR_TX_ListLegend", "Die Zeichen in der Spalte Stand:\n  roter Kreis mit Strich: fehlerhaft\n  Ring: nicht übersetzt\n  gelbes Dreieck: mit Warnungen\n  blaue Raute: Originaltext geändert\n  grünes Quadrat: aus dem Gedächtnis\nEin Klick auf einen Spaltentitel sortiert nach der Spalte, der zweite umgekehrt,\nder dritte stellt die Reihenfolge der Liste wieder her (die der Dateien)."),
    (2610, "STR_TX_ChunkNotKept", "Catalog-Datei <%s>:\nDiese Chunks halten keinen Text einer Zeile und gehen beim Speichern\nnicht wieder in den Catalog:\n%s"),
]

MENU_ITEMS = {2311, 2312, 2313, 2314, 2315, 2316, 2317, 2500, 2501, 1102, 1103, 1104, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1113, 1115, 1116,
              1600, 1601, 1602, 1603, 1604}
MENU_ITEMS |= {2540}  # the translator's note


def c_literal(text):
    out = []
    for b in text.encode("iso-8859-1"):
        if b == 0x0A:
            out.append("\\n")
        elif b == 0x22:
            out.append('\\"')
        elif b == 0x5C:
            out.append("\\\\")
        elif 0x20 <= b < 0x7F:
            out.append(chr(b))
        else:
            out.append("\\%03o" % b)
    return '"' + "".join(out) + '"'


def escaped(text):
    """The escaped form of a catalog source file."""
    out = []
    for ch in text:
        if ch == "\n":
            out.append("\\n")
        elif ch == "\0":
            out.append("\\0")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\\":
            out.append("\\\\")
        else:
            out.append(ch)
    return "".join(out)


def write_cd(path):
    lines = ["; $VER: Tolkwerk.catalog 1.0 (20.12.2026)",
             "; The program's own texts: the German defaults, one entry per text ID.",
             "; Menu items are the shortcut character, \\0 and the label.",
             ";"]
    for i, ident, text in TEXTS:
        lines += ["%s (%d//)" % (ident, i), escaped(text), ";"]
    open(path, "wb").write(("\n".join(lines) + "\n").encode("iso-8859-1"))


def main():
    ids = [t[0] for t in TEXTS]
    assert ids == sorted(ids) and len(set(ids)) == len(ids), "IDs must be unique and ascending"
    h = [
        "// Generated by tools/gen_texts.py from its table; do not edit by hand.",
        "// clang-format off",
        "#pragma once",
        "",
        '#include "platform/types.h"',
        "",
        "// The catalog IDs of the program's own texts.",
        "enum TextId : ULONG {",
    ]
    for i, ident, _ in TEXTS:
        h.append("    %s_ID = %d," % (ident, i))
    h += ["};", "", "// The German defaults (ISO-8859-1). Menu items are \"<shortcut>\\0<label>\".", ""]
    for _, ident, _ in TEXTS:
        h.append("extern const char *const %s;" % ident)
    h += [
        "",
        "struct TextDef {",
        "    ULONG id;",
        "    const char *identifier;",
        "    const char *defaultText;",
        "    ULONG length;  // bytes, NUL bytes of menu items included",
        "    bool menuItem; // the two-part form of shortcut, NUL, label",
        "};",
        "",
        "extern const TextDef gb_TextTable[];",
        "extern const ULONG gb_TextCount;",
        "",
    ]
    c = [
        "// Generated by tools/gen_texts.py from its table; do not edit by hand.",
        "// clang-format off",
        '#include "app/texts.h"',
        "",
    ]
    for _, ident, text in TEXTS:
        c.append("const char *const %s = %s;" % (ident, c_literal(text)))
    c += ["", "const TextDef gb_TextTable[] = {"]
    for i, ident, text in TEXTS:
        c.append('    {%d, "%s", %s, %d, %s},' % (i, ident, c_literal(text), len(text.encode("iso-8859-1")),
                                               "true" if i in MENU_ITEMS else "false"))
    c += ["};", "", "const ULONG gb_TextCount = sizeof(gb_TextTable) / sizeof(gb_TextTable[0]);", ""]
    open("src/app/texts.h", "w").write("\n".join(h))
    write_cd("catalogs/Tolkwerk.cd")
    open("src/app/texts.cpp", "w").write("\n".join(c))


if __name__ == "__main__":
    main()
