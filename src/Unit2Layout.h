#pragma once

#include "platform/ApplicationEvents.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include <vector>

// The playlist window's controls as the window shows them, with the edges each control follows
// when the window is resized. No behaviour: TForm2 connects the handlers.
class TForm2Layout : public QWidget {
public:
    TForm2Layout();

    QLineEdit* filterField; // find as you type (Ctrl+F)
    QTableView* ListView1;
    QLabel* Label1;       // "Ilosc elementów:"
    QLabel* Label2;       // the entry count; "shown / all" while filtered
    QLabel* Label3;       // "Czas trwania:"
    QLabel* Label4;       // the total length
    QPushButton* Button1; // Zapisz Playliste
    QPushButton* Button2; // Otwórz Playliste
    QAction* Usu1;        // Usuń: the selected entries leave the list (Delete)
    QAction* Wyczylist1;  // Wyczyść listę
    // The rest of the list's context menu, and the window's keys for the list.
    QAction* playNextAction;         // Odtwórz jako następny (Q)
    QAction* unqueueAction;          // Usuń z kolejki
    QAction* removeMissingAction;    // Usuń brakujące pliki
    QAction* removeDuplicatesAction; // Usuń duplikaty
    QAction* undoAction;             // Cofnij (Ctrl+Z)
    QAction* redoAction;             // Ponów (Ctrl+Shift+Z)
    QAction* findAction;             // Ctrl+F: to the filter field
    QProgressBar* ProgressBar1;      // between the buttons while lengths are read
    TApplicationEvents* ApplicationEvents1;

    static constexpr int clientWidth = 440;
    static constexpr int clientHeight = 373;

    // Column widths, once the list has its model.
    void fitColumns();
    // How many of the files asked about have their length read; shown only while some have not.
    void showLengthsRead(int done, int asked);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    struct Anchored {
        QWidget* control;
        QRect designed; // in a client area of clientWidth × clientHeight
        int anchors;
    };

    template <typename Control> Control* place(Control* control, QRect designed, int anchors);
    void buildListView();
    void buildListMenu();
    QAction* listAction(const char* caption);
    void addSeparator();
    // The smallest size at which no label runs into another and the list shows a few rows.
    void setMinimumToFit();
    QRect designedOf(const QWidget* control) const;
    void fitLabelsToTheirText();

    std::vector<Anchored> anchored_;
};
