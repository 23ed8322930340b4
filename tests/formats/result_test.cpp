// What the readers and writers hand back: the outcome and the messages in
// their order, with nothing shown; the policy that meets an existing file;
// and the table of file kinds that takes a caller to the right reader and
// writer.

#include "app/result.h"
#include "app/requester.h"
#include "formats/helpers.h"
#include "formats/kinds.h"
#include "platform/dos.h"

#include <gtest/gtest.h>

#include <string>

using tw::test::PlacedProject;
using tw::test::ReadFile;
using tw::test::ScriptedRequester;
using tw::test::WriteFile;

namespace {

TEST(FileResults, CarryEveryMessageInOrderAndShowNothing) {
    PlacedProject p;
    // A catalog holds one string per ID: the second entry of an ID is named,
    // and the catalog is written all the same.
    p.cat.CreateEntry(1, 0, 0, "MSG_A", "a", "eins");
    p.cat.CreateEntry(1, 0, 0, "MSG_B", "b", "zwei");
    ScriptedRequester req;
    FileResult written = p.cat.writeCatalog(p.file(".catalog").c_str());
    EXPECT_TRUE(written);
    EXPECT_EQ(written.file, p.file(".catalog"));
    ASSERT_EQ(written.messages.size(), 2u);
    EXPECT_NE(written.messages[0].find("MSG_B"), std::string::npos) << written.messages[0];
    EXPECT_EQ(written.messages[1], "Catalog-Datei <" + p.file(".catalog") + ">\nwurde korrekt gespeichert.");

    // A file that is not there fails with its DOS error.
    FileResult missing = p.cat.readCT(p.file(".missing.ct").c_str());
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.status, FileResult::Failed);
    EXPECT_EQ(missing.code, ERROR_OBJECT_NOT_FOUND);
    ASSERT_EQ(missing.messages.size(), 1u);
    EXPECT_NE(missing.messages[0].find(baueErrorStr(ERROR_OBJECT_NOT_FOUND)), std::string::npos);

    // Out of memory is told by the code, so that a caller can end as it must.
    FileResult memory;
    memory.fail(ERROR_NO_FREE_STORE);
    EXPECT_TRUE(memory.outOfMemory());
    EXPECT_EQ(req.count(), 0u);

    // The window shows them as the requesters always were: one each, "_Ok".
    EXPECT_TRUE(ShowResult(written));
    ASSERT_EQ(req.count(), 2u);
    EXPECT_EQ(req.shown()[0].body, written.messages[0]);
    EXPECT_EQ(req.shown()[0].kind, ULONG(REQ_KIND_INFO));
    EXPECT_EQ(req.shown()[0].buttons, "_Ok");
}

TEST(FilePolicies, MeetAnExistingFileOfTheComposedName) {
    PlacedProject p;
    p.cat.CreateEntry(1, 0, 0, "MSG_A", "a", "b");
    const std::string old = "the old file\n";
    ASSERT_TRUE(WriteFile(p.file(".ct"), old));
    ScriptedRequester req;

    // Refused without a question: nothing written, and the caller is told why.
    FileResult refused = p.cat.writeCT();
    EXPECT_TRUE(refused.cancelled());
    EXPECT_EQ(refused.code, ERROR_OBJECT_EXISTS);
    EXPECT_TRUE(refused.messages.empty());
    EXPECT_EQ(ReadFile(p.file(".ct")), old);
    EXPECT_TRUE(p.cat.changes() & CHANGED_TRANSLATIONS);

    // Asked through the caller's function, with the question's own text and
    // buttons; "Abbrechen" writes nothing either.
    std::string asked, buttons;
    FilePolicy ask;
    ask.overwrite = FilePolicy::Ask;
    ask.ask = [&](const char *question, const char *b) {
        asked = question;
        buttons = b;
        return ULONG(0);
    };
    FileResult cancelled = p.cat.writeCT(nullptr, ask);
    EXPECT_TRUE(cancelled.cancelled());
    EXPECT_EQ(cancelled.code, 0);
    EXPECT_NE(asked.find("<" + p.file(".ct") + ">"), std::string::npos) << asked;
    EXPECT_EQ(buttons,
              "\xDC"
              "ber_schreiben|_Neu|_Abbrechen");
    EXPECT_EQ(ReadFile(p.file(".ct")), old);

    // Replaced without a question.
    FileResult replaced = p.cat.writeCT(nullptr, FilePolicy{FilePolicy::Replace, {}});
    EXPECT_TRUE(replaced);
    EXPECT_NE(ReadFile(p.file(".ct")), old);
    EXPECT_FALSE(p.cat.changes() & CHANGED_TRANSLATIONS);
    EXPECT_EQ(req.count(), 0u);
}

TEST(KindTable, EveryKindReadsAndWritesThroughItsRow) {
    for (const FileKindDef &k : ALL_FILE_KINDS) {
        SCOPED_TRACE(k.extension);
        EXPECT_EQ(KindName(k.kind), std::string(k.name));
        EXPECT_NE(k.write, nullptr);
        EXPECT_EQ(k.read == nullptr, (k.flags & KIND_WRITTEN_ONLY) != 0);
        std::size_t length = 0;
        EXPECT_EQ(KindOfName((std::string("x") + k.extension).c_str(), false, &length), k.kind);
    }
    // A project written through the table and read back through it.
    PlacedProject p;
    p.cat.CreateEntry(1, 0, 0, "MSG_A", "Text", "Uebersetzung");
    p.cat.setDaten("$VER: t 1.0", "deutsch", "");
    for (UBYTE kind : {FILE_CD, FILE_CT, FILE_CATALOG, FILE_PO, FILE_POT, FILE_HEADER}) {
        SCOPED_TRACE(KindExtension(kind));
        const std::string file = p.file(KindExtension(kind));
        FileResult written = p.cat.writeKind(kind, file.c_str());
        ASSERT_TRUE(written) << (written.messages.empty() ? "" : written.messages.back());
        EXPECT_EQ(written.messages.back(),
                  std::string(KindName(kind)) + "-Datei <" + file + ">\nwurde korrekt gespeichert.");
    }
    twCat back;
    EXPECT_TRUE(back.readKind(FILE_CD, p.file(".cd").c_str()));
    EXPECT_TRUE(back.readKind(FILE_PO, p.file(".po").c_str()));
    EXPECT_EQ(std::string(back.getNodeFromID(1)->translation), "Uebersetzung");
    // A kind that is only written has no reader, and a number that is no
    // kind neither: a failure, never a crash.
    EXPECT_FALSE(back.readKind(FILE_HEADER, p.file(".h").c_str()));
    EXPECT_FALSE(back.readKind(0, p.file(".cd").c_str()));
}

// The desktop learns the program's file types from files of their own; they
// say what the table says.
TEST(KindTable, TheDesktopFilesNameItsTypes) {
    const std::string desktop = tw::test::TestDataDir() + "/../../desktop/";
    EXPECT_EQ(ReadFile(desktop + "tolkwerk-mime.xml"), MimePackageXml());
    const std::string entry = ReadFile(desktop + "tolkwerk.desktop.in");
    EXPECT_NE(entry.find("\nMimeType=" + MimeTypeList() + "\n"), std::string::npos) << MimeTypeList();
}

}  // namespace
