#include "Odtwarzacz.h"

#include "PathText.h"
#include "RandomPick.h"
#include "Unit2.h"
#include "engine/MediaEngine.h"
#include "platform/Dialogs.h"
#include "platform/Guarded.h"
#include "platform/WindowHandles.h"

#include <QCoreApplication>

std::uint8_t stan = StanNicNieOtwarto;
std::int32_t indeks = 0;
std::uint8_t suwak_reczny = 1;

TForm1* Form1 = nullptr;

namespace {

const char* const mediaFilter = "Obsługiwane pliki (*.mp3 *.wav *.wma *.avi *.wmv);;"
                                "Pliki wideo (*.avi *.wmv);;"
                                "Pliki muzyczne (*.mp3 *.wav *.wma)";

// The program, not the user, moves the seek bar while one of these lives.
class ProgramMovesSeekBar {
public:
    ProgramMovesSeekBar() { suwak_reczny = 0; }
    ~ProgramMovesSeekBar() { suwak_reczny = 1; }
    ProgramMovesSeekBar(const ProgramMovesSeekBar&) = delete;
    ProgramMovesSeekBar& operator=(const ProgramMovesSeekBar&) = delete;
};

} // namespace

TForm1::TForm1() {
    connectHandlers();
    handle_ = WindowHandles::handleOf(this);
    uchwyt(handle_);
    Timer1->start();
}

TForm1::~TForm1() = default;

void TForm1::connectHandlers() {
    connect(Button1, &QPushButton::clicked, this, guardedSlot([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guardedSlot([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, guardedSlot([this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, guardedSlot([this] { Button4Click(); }));
    connect(Button5, &QPushButton::clicked, this, guardedSlot([this] { Button5Click(); }));
    connect(Button6, &QPushButton::clicked, this, guardedSlot([this] { Button6Click(); }));
    connect(Timer1, &QTimer::timeout, this, guardedSlot([this] { Timer1Timer(); }));
    TrackBar1->OnChange = [this] { TrackBar1Change(); };
    TrackBar2->OnChange = [this] { TrackBar2Change(); };
    connect(Otwrz1, &QAction::triggered, this, guardedSlot([this] { OtworzPlik(); }));
    connect(Zamknij1, &QAction::triggered, this, guardedSlot([this] { Zamknij1Click(); }));
    connect(OProgramie1, &QAction::triggered, this, guardedSlot([this] { OProgramie1Click(); }));
    connect(Autor1, &QAction::triggered, this, guardedSlot([this] { Autor1Click(); }));
    ApplicationEvents1->OnMessage = [this](MSG& msg, bool& handled) {
        ApplicationEvents1Message(msg, handled);
    };
}

void TForm1::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    QCoreApplication::quit(); // the main window's end is the program's end
}

void TForm1::UstawPrzycisk() {
    if (stan == StanZaladowany || stan == StanPauza)
        Button2->setText(QStringLiteral("Odtwarzaj"));
    else if (stan == StanOdtwarzanie)
        Button2->setText(QStringLiteral("Pauza"));
}

void TForm1::UstawSuwak(int dlugosc) {
    ProgramMovesSeekBar programMoves;
    TrackBar1->SetPosition(0);
    TrackBar1->SetMax(dlugosc);
    TrackBar1->SetFrequency(TrackBar1->maximum() / 100);
}

void TForm1::OtworzPlik() {
    const std::optional<std::string> chosen =
        Dialogs::openFile(this, QString::fromUtf8(mediaFilter));
    if (!chosen)
        return;
    const std::string& path = *chosen;
    LiczNieudaneOdNowa();
    Zamknij();
    lista.append(path);
    Laduj(path.c_str());
    indeks = lista.size() - 1;
    UstawSuwak(Dlugosc(path.c_str()));
    Form2->DodajWiersz(path);
    stan = StanZaladowany;
    UstawPrzycisk();
    Form2->PokazIlosc();
}

void TForm1::Button2Click() {
    if (stan == StanZaladowany || stan == StanPauza) {
        LiczNieudaneOdNowa();
        Play();
        stan = StanOdtwarzanie;
    } else if (stan == StanOdtwarzanie) {
        Pause();
        stan = StanPauza;
    }
    UstawPrzycisk();
}

void TForm1::Button3Click() {
    Stop();
    // The engine went back to the start: one click on Play plays again.
    if (stan == StanPauza || stan == StanOdtwarzanie) {
        stan = StanZaladowany;
        UstawPrzycisk();
    }
}

void TForm1::Button4Click() {
    LiczNieudaneOdNowa();
    Nastepny();
}

void TForm1::Button5Click() {
    LiczNieudaneOdNowa();
    Poprzedni();
}

void TForm1::Nastepny() {
    if (lista.empty())
        return;
    Zamknij();
    if (CheckBox2->isChecked()) {
        Uruchom(RandomPick::position(lista.size())); // the current entry stays as it was
        return;
    }
    const bool ostatni = indeks >= lista.size() - 1;
    if (CheckBox1->isChecked()) {
        indeks = ostatni ? 0 : indeks + 1;
    } else if (ostatni) {
        WrocNaPoczatek();
        return;
    } else {
        ++indeks;
    }
    Uruchom(indeks);
    Form2->ZaznaczWiersz(indeks);
}

void TForm1::Poprzedni() {
    if (lista.empty())
        return;
    Zamknij();
    if (CheckBox2->isChecked()) {
        Uruchom(RandomPick::position(lista.size()));
        return;
    }
    const bool pierwszy = indeks <= 0 || indeks >= lista.size();
    if (CheckBox1->isChecked()) {
        indeks = pierwszy ? lista.size() - 1 : indeks - 1;
    } else if (pierwszy) {
        WrocNaPoczatek();
        return;
    } else {
        --indeks;
    }
    Uruchom(indeks);
    Form2->ZaznaczWiersz(indeks);
}

void TForm1::Uruchom(int pozycja) {
    const std::string& path = lista.at(pozycja);
    Laduj(path.c_str());
    Play();
    stan = StanOdtwarzanie;
    UstawPrzycisk();
    UstawSuwak(Dlugosc(path.c_str()));
}

void TForm1::WrocNaPoczatek() {
    stan = StanZaladowany;
    UstawPrzycisk();
    indeks = 0;
    Laduj(lista.first().c_str());
    UstawSuwak(Dlugosc(lista.first().c_str()));
    Form2->ZaznaczWiersz(0);
}

void TForm1::PoBledzieOdtwarzania() {
    constexpr int najwiecejProb = 10;
    if (lista.empty())
        return;
    ++nieudaneZRzedu_;
    if (nieudaneZRzedu_ >= std::min(lista.size(), najwiecejProb)) {
        nieudaneZRzedu_ = 0;
        stan = StanZaladowany;
        UstawPrzycisk();
        Dialogs::messageBox(QString::fromUtf8(
            "Nie udało się odtworzyć plików z listy: brakuje ich albo nie są plikami dźwiękowymi "
            "ani filmami."));
        return;
    }
    Nastepny();
}

void TForm1::Button6Click() {
    Form2->setVisible(!Form2->isVisible());
}

void TForm1::Timer1Timer() {
    ProgramMovesSeekBar programMoves;
    TrackBar1->SetPosition(Pozycja());
}

void TForm1::TrackBar1Change() {
    if (!suwak_reczny)
        return;
    if (stan == StanOdtwarzanie)
        OdtwarzajOdPozycji(TrackBar1->Position() * 1000);
    else
        UstawPozycje(TrackBar1->Position() * 1000);
}

void TForm1::TrackBar2Change() {
    Glosnosc(TrackBar2->Position() * 100);
}

void TForm1::OProgramie1Click() {
    Dialogs::messageBox(QStringLiteral("Odtwarzacz MCI \nprogram na zaliczenie"));
}

void TForm1::Autor1Click() {
    Dialogs::messageBox(QStringLiteral("Zelwarin"));
}

void TForm1::ApplicationEvents1Message(MSG& msg, bool& /*handled*/) {
    if (msg.message == WM_USER + 1) {
        stan = StanOdtwarzanie;
        UstawPrzycisk();
    } else if (msg.message == MM_MCINOTIFY && msg.wParam == MCI_NOTIFY_SUCCESSFUL) {
        LiczNieudaneOdNowa();
        Nastepny();
    } else if (msg.message == MM_MCINOTIFY && msg.wParam == MCI_NOTIFY_FAILURE) {
        PoBledzieOdtwarzania();
    }
}
