// The message requester and the file requester on Qt's own dialogs.
#include "app/qt/tk_internal.h"

#include "app/requester.h"
#include "platform/types.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include <vector>

namespace {

// Runs the program's modal file and message requesters. RequestFileName finds the open window a
// request belongs to, has RunFileRequester fill a drawer buffer and a file buffer, and joins the
// two into one path. RunFileRequester hands the request to the backend held in g_fileBackend when
// one is installed and to Qt's dialog otherwise. ToolkitRequester stands apart from these: it cuts
// a button list at "|" and answers with the number of the button chosen.
FileRequesterBackend g_fileBackend = nullptr;

// "#?" is the platform's "any characters", and "#?.(cd|ct)" any name with
// one of those extensions; patterns beyond these simple forms show every
// file rather than a wrong selection.
QString PatternToFilter(const char *pattern) {
    QString p = FromBytes(pattern && *pattern ? pattern : "#?");
    if (p.startsWith(QLatin1String("#?.(")) && p.endsWith(QLatin1Char(')'))) {
        // The opening "#?.(" is four characters and the closing bracket one, so the ten characters
        // of "#?.(cd|ct)" give mid(4, 5), which is "cd|ct", and in the end "*.cd *.ct".
        const QStringList extensions = p.mid(4, p.size() - 5).split(QLatin1Char('|'));
        QStringList globs;
        for (const QString &e : extensions) {
            // An empty alternative or a nested pattern cannot become a plain "*.ext", so the whole
            // filter falls back to "*"; "#?.()" ends here too.
            if (e.isEmpty() || e.contains(QLatin1Char('#')) || e.contains(QLatin1Char('(')))
                return QStringLiteral("*");
            globs << QStringLiteral("*.") + e;
        }
        return globs.join(QLatin1Char(' '));
    }
    p.replace(QLatin1String("#?"), QLatin1String("*"));
    // By now "#?.cd" has become "*.cd" and passes, while "(a|b)#?" still holds a bracket and shows
    // every file.
    if (p.contains(QLatin1Char('(')) || p.contains(QLatin1Char('|')) || p.contains(QLatin1Char('#')))
        return QStringLiteral("*");
    return p;
}

// Hides icon files (".info") from the requester's listing.
class NoIconsProxy : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    // The test looks at the name alone, so a drawer that ends in ".info" is hidden like a file.
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override {
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        const QString name = sourceModel()->data(index, Qt::DisplayRole).toString();
        return !name.endsWith(QLatin1String(".info"), Qt::CaseInsensitive);
    }
};

bool QtFileDialog(const FileRequest *r, QWidget *parent, char *drawer, ULONG drawerSize, char *file,
                  ULONG fileSize) {
    const QString start = r->drawer && *r->drawer ? QFile::decodeName(r->drawer) : QStringLiteral(".");
    QFileDialog dialog(parent, FromBytes(r->title), start);
    // A proxy model works in Qt's own dialog but not in a native one, where the icon filter set
    // below would have no effect.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (r->drawersOnly) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dialog.setFileMode(r->saveMode ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setAcceptMode(r->saveMode ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setNameFilter(PatternToFilter(r->pattern));
        if (r->saveMode && r->defaultExtension) dialog.setDefaultSuffix(FromBytes(r->defaultExtension));
        if (r->file && *r->file) dialog.selectFile(QFile::decodeName(r->file));
    }
    if (r->rejectIcons) dialog.setProxyModel(new NoIconsProxy(&dialog));
    // A cancelled dialog leaves both buffers as the caller had them.
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    // File names are bytes to the rest of the program, in the system's own
    // encoding of names, so that they open again exactly.
    if (r->drawersOnly) {
        Strlcpy(drawer, QFile::encodeName(chosen.first()).constData(), drawerSize);
        if (fileSize) file[0] = '\0';
    } else {
        const QFileInfo info(chosen.first());
        Strlcpy(drawer, QFile::encodeName(info.absolutePath()).constData(), drawerSize);
        Strlcpy(file, QFile::encodeName(info.fileName()).constData(), fileSize);
    }
    return true;
}

}  // namespace

// Passing null brings Qt's own dialog back.
void SetFileRequesterBackend(FileRequesterBackend backend) { g_fileBackend = backend; }

bool RunFileRequester(const FileRequest *request, QWidget *parent, char *drawer, ULONG drawerSize, char *file,
                      ULONG fileSize) {
    if (g_fileBackend) return g_fileBackend(request, drawer, drawerSize, file, fileSize);
    return QtFileDialog(request, parent, drawer, drawerSize, file, fileSize);
}

// On false the path buffer is untouched. An accepted request that yields no file name counts as
// cancelled.
bool RequestFileName(Window *win, const FileRequest *request, char *path, ULONG pathSize) {
    if (!request || !path || pathSize == 0) return false;
    QWidget *parent = nullptr;
    // The window is matched by the address of the record inside its object; a null or closed
    // window leaves the dialog without a parent.
    for (Object *o : LiveWindowObjects())
        if (win && &o->win == win && o->open) parent = o->main;
    char drawer[4096];
    char file[1024];
    drawer[0] = file[0] = '\0';
    if (!RunFileRequester(request, parent, drawer, sizeof drawer, file, sizeof file) || !file[0])
        return false;
    std::string joined = drawer;
    // The root drawer "/" already ends in a slash and must not get a second one.
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += file;
    // A path that does not fit is refused, not cut: "/tmp/a.cd" has 9 characters and needs a
    // pathSize of 10 for the closing zero.
    if (joined.size() >= pathSize) return false;
    Strlcpy(path, joined.c_str(), pathSize);
    return true;
}

LONG ToolkitRequester(ULONG, const char *body, const char *buttons) {
    if (!QtAlive()) return REQUESTER_UNAVAILABLE;
    QMessageBox box;
    box.setObjectName(QStringLiteral("requester"));
    box.setWindowTitle(QStringLiteral("Tolkwerk"));
    // Catalog texts may hold "<" and "&": the body is never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(FromBytes(body));
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowModality(Qt::ApplicationModal);

    std::vector<QPushButton *> list;
    // Null counts as an empty list, which still makes one button with an empty label, so front()
    // and back() below have something to return.
    const char *p = buttons ? buttons : "";
    for (;;) {
        const char *end = p;
        while (*end && *end != '|') ++end;
        const std::string label(p, std::size_t(end - p));
        QPushButton *b = box.addButton(Mnemonic(label.c_str()), QMessageBox::ActionRole);
        b->setObjectName(QStringLiteral("requester-button-%1").arg(list.size()));
        list.push_back(b);
        if (!*end) break;
        p = end + 1;
    }
    // Return picks the leftmost button and Escape the last one, whose number is 0.
    box.setDefaultButton(list.front());
    box.setEscapeButton(list.back());
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    // Starting from the last button makes a box that closed without a listed button answer 0.
    // "Yes|No|Cancel" gives 1, 2 and 0.
    int index = int(list.size()) - 1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == clicked) index = int(i);
    // 1, 2, ... from the left; the last button is 0.
    return index == int(list.size()) - 1 ? 0 : index + 1;
}
