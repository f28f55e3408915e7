#include "Unit2.h"

#include "Odtwarzacz.h"
#include "PathText.h"
#include "engine/MediaEngine.h"
#include "platform/Guarded.h"
#include "platform/ShellDrop.h"
#include "platform/WindowHandles.h"

#include <QItemSelectionModel>

TForm2* Form2 = nullptr;

namespace {

QString text(const std::string& bytes) { return QString::fromUtf8(bytes); }

} // namespace

TForm2::TForm2() {
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
            guardedSlot([this](QTreeWidgetItem* item, int) {
                ListView1DblClick(ListView1->indexOfTopLevelItem(item));
            }));
    ApplicationEvents1->OnMessage = [this](MSG& msg, bool& handled) {
        ApplicationEvents1Message(msg, handled);
    };
    DragAcceptFiles(WindowHandles::handleOf(ListView1), 1);
}

TForm2::~TForm2() { DragAcceptFiles(WindowHandles::handleOf(ListView1), 0); }

void TForm2::DodajWiersz(const std::string& path) {
    auto* row = new QTreeWidgetItem(ListView1);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setText(0, text(PathText::fileName(path)));
    row->setText(1, text(zmiana_formatu_czasu(Dlugosc(path.c_str()))));
    Form1->czas_calkowity += Dlugosc(path.c_str());
    Label4->setText(text(zmiana_formatu_czasu(Form1->czas_calkowity)));
}

void TForm2::PokazIlosc() { Label2->setText(QString::number(Form1->lista.size())); }

void TForm2::ZaznaczWiersz(int row) {
    QTreeWidgetItem* item = ListView1->topLevelItem(row);
    if (!item)
        return;
    ListView1->selectionModel()->select(ListView1->indexFromItem(item),
                                        QItemSelectionModel::ClearAndSelect |
                                            QItemSelectionModel::Rows);
}

void TForm2::ListView1DblClick(int row) {
    if (row < 0)
        return; // a double-click on no entry plays nothing
    const std::string& path = Form1->lista.at(row);
    Form1->LiczNieudaneOdNowa();
    Zamknij();
    Laduj(path.c_str());
    Play();
    Form1->UstawSuwak(Dlugosc(path.c_str()));
    indeks = row; // Next and Previous go on from the entry the user chose
    PostMessageA(Form1->Handle(), WM_USER + 1, 12, 34);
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
