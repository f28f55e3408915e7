#pragma once

#include "platform/ApplicationEvents.h"
#include "platform/TrackBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

// The player window's controls as the window shows them: places, sizes, captions, tab order and
// the menu. No behaviour: TForm1 connects the handlers.
class TForm1Layout : public QMainWindow {
public:
    TForm1Layout();

    QPushButton* Button1; // Otwórz
    QPushButton* Button2; // Odtwarzaj / Pauza
    QPushButton* Button3; // Stop
    QPushButton* Button4; // next
    QPushButton* Button5; // previous
    TTrackBar* TrackBar1; // seek bar
    TTrackBar* TrackBar2; // volume bar
    QCheckBox* CheckBox1; // Powtarzanie
    QCheckBox* CheckBox2; // Random
    QPushButton* Button6; // Lista
    QLabel* Label1;       // what plays: its name, elapsed and whole time
    QLabel* coverPicture; // what plays: its cover, small, in the free space above Label1
    QTimer* Timer1;
    QMenu* Plik;
    QAction* Otwrz1;
    QAction* addFilesItem;    // "Dodaj pliki…": several files to the list
    QAction* addFolderItem;   // "Dodaj folder…": a folder with its subfolders to the list
    QAction* findItem;        // Ctrl+F: the list's find field
    QMenu* tagEncodingMenu;   // "Kodowanie tagów": automatic, or one the user forces
    QAction* resumeLongFiles; // "Wznawiaj długie pliki", ticked: long files go on where left
    QAction* N1;
    QAction* Zamknij1;
    QMenu* Info1;
    QAction* OProgramie1;
    QAction* Autor1;
    QAction* shortcutsItem; // "Skróty klawiszowe": the keys of both windows
    TApplicationEvents* ApplicationEvents1;

    static constexpr int clientWidth = 606;
    static constexpr int clientHeight = 162;
    static constexpr int coverSide = 32;

private:
    void buildControls(QWidget* client);
    void buildMenu();
};
