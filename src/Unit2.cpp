#include "Unit2.h"

#include "DiskFile.h"
#include "FileError.h"
#include "Odtwarzacz.h"
#include "PathText.h"
#include "PlaylistFormat.h"
#include "engine/MediaEngine.h"
#include "platform/Dialogs.h"
#include "platform/Guarded.h"
#include "platform/ShellDrop.h"
#include "platform/WindowHandles.h"

#include <QItemSelectionModel>

TForm2* Form2 = nullptr;

namespace {

QString text(const std::string& bytes) {
    return QString::fromUtf8(bytes);
}

// A path as a message shows it: quoted, with any line break made visible.
QString quoted(const std::string& path) {
    QString shown = text(path);
    shown.replace(QLatin1Char('\r'), QStringLiteral("↵"))
        .replace(QLatin1Char('\n'), QStringLiteral("↵"));
    return QString::fromUtf8("„") + shown + QString::fromUtf8("”");
}

const char* const saveFilter = "Playlista (*.pls)";
const char* const loadFilter = "Pliki Playlisty (*.pls)";

} // namespace

TForm2::TForm2() {
    connect(Button1, &QPushButton::clicked, this, guardedSlot([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guardedSlot([this] { Button2Click(); }));
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
            guardedSlot([this](QTreeWidgetItem* item, int) {
                ListView1DblClick(ListView1->indexOfTopLevelItem(item));
            }));
    ApplicationEvents1->OnMessage = [this](MSG& msg, bool& handled) {
        ApplicationEvents1Message(msg, handled);
    };
    DragAcceptFiles(WindowHandles::handleOf(ListView1), 1);
}

TForm2::~TForm2() {
    DragAcceptFiles(WindowHandles::handleOf(ListView1), 0);
}

void TForm2::DodajWiersz(const std::string& path) {
    auto* row = new QTreeWidgetItem(ListView1);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setText(0, text(PathText::fileName(path)));
    row->setText(1, text(zmiana_formatu_czasu(Dlugosc(path.c_str()))));
    Form1->czas_calkowity += Dlugosc(path.c_str());
    Label4->setText(text(zmiana_formatu_czasu(Form1->czas_calkowity)));
}

void TForm2::PokazIlosc() {
    Label2->setText(QString::number(Form1->lista.size()));
}

void TForm2::ZaznaczWiersz(int row) {
    QTreeWidgetItem* item = ListView1->topLevelItem(row);
    if (!item)
        return;
    ListView1->selectionModel()->select(ListView1->indexFromItem(item),
                                        QItemSelectionModel::ClearAndSelect |
                                            QItemSelectionModel::Rows);
}

void TForm2::Button1Click() {
    const std::vector<std::string>& paths = Form1->lista.paths();
    if (paths.empty()) {
        Dialogs::messageBox(QStringLiteral("Brak elementow do zapisania"));
        return;
    }
    if (const auto unwritable = PlaylistFormat::firstUnwritable(paths)) {
        Dialogs::messageBox(QString::fromUtf8("Nie można zapisać playlisty: ścieżka %1 zawiera "
                                              "znak końca wiersza, a w pliku playlisty każdy "
                                              "wiersz to jedna ścieżka.")
                                .arg(quoted(paths[*unwritable])));
        return;
    }
    const std::optional<std::string> chosen =
        Dialogs::saveFile(this, QString::fromUtf8(saveFilter));
    if (!chosen)
        return;
    try {
        DiskFile::replace(*chosen, PlaylistFormat::format(paths));
    } catch (const FileError& error) {
        Dialogs::messageBox(QString::fromUtf8("Nie udało się zapisać playlisty %1: %2.")
                                .arg(quoted(*chosen), QString::fromUtf8(error.what())));
    }
}

void TForm2::Button2Click() {
    const std::optional<std::string> chosen =
        Dialogs::openFile(this, QString::fromUtf8(loadFilter));
    if (!chosen)
        return;
    std::string bytes;
    try {
        bytes = DiskFile::read(*chosen);
    } catch (const FileError& error) {
        Dialogs::messageBox(QString::fromUtf8("Nie udało się wczytać playlisty %1: %2.")
                                .arg(quoted(*chosen), QString::fromUtf8(error.what())));
        return;
    }
    for (const std::string& path : PlaylistFormat::parse(bytes)) {
        Form1->lista.append(path);
        DodajWiersz(path);
    }
    PokazIlosc();
}

void TForm2::ListView1DblClick(int row) {
    if (row < 0)
        return; // a double-click on no entry plays nothing
    const std::string& path = Form1->lista.at(row);
    Form1->LiczNieudaneOdNowa();
    Zamknij();
    Laduj(path.c_str());
    // Queued before Play, so that the main window shows playing before it hears of a file
    // that cannot be played, not after it gave up on the list.
    PostMessageA(Form1->Handle(), WM_USER + 1, 12, 34);
    Play();
    Form1->UstawSuwak(Dlugosc(path.c_str()));
    indeks = row; // Next and Previous go on from the entry the user chose
}

void TForm2::ApplicationEvents1Message(MSG& msg, bool& handled) {
    if (msg.message != WM_DROPFILES)
        return;
    PrzyjmijPliki(reinterpret_cast<HDROP>(msg.wParam));
    handled = true;
}

void TForm2::PrzyjmijPliki(HDROP drop) {
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Asked for its length first, so that every path arrives whole.
        std::string path(DragQueryFileA(drop, i, nullptr, 0), '\0');
        path.resize(DragQueryFileA(drop, i, path.data(), static_cast<UINT>(path.size() + 1)));
        if (!PathText::isMediaFile(path))
            continue;
        DodajWiersz(path);
        Form1->lista.append(path);
        PokazIlosc();
    }
    DragFinish(drop);
}
