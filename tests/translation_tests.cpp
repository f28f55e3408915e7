// Qt's own texts in the standard dialogs and boxes read Polish once start-up has run.
#include "Odtwarzacz.h"
#include "Startup.h"
#include "engine/fake/RecordingEngine.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// The checks need the translations that start-up installs, so the texts are gathered from inside
// the running program. The timer is set before Startup::run() and fires once its event loop turns;
// the results land in locals that outlive the loop.
TEST(PolishTexts, TheStandardDialogsSpeakPolishAfterStartUp) {
    RecordingEngine::reset();
    QStringList buttons;
    QString lookIn, fileName, replace;
    QTimer::singleShot(0, [&] {
        // The box is never shown; making it is enough to give its buttons their texts.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Odtwarzacz"), QStringLiteral("?"),
                        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
        for (QAbstractButton* button : box.buttons())
            buttons << button->text().remove(QLatin1Char('&'));
        const std::unique_ptr<QFileDialog> dialog = Dialogs::makeFileDialog(
            Form1, {Dialogs::FileDialogKind::Save, QStringLiteral("Playlista (*.pls)")});
        lookIn = dialog->labelText(QFileDialog::LookIn);
        fileName = dialog->labelText(QFileDialog::FileName).remove(QLatin1Char('&'));
        // What the save dialog asks before it writes over a file.
        replace = QCoreApplication::translate("QFileDialog",
                                              "%1 already exists.\nDo you want to replace it?");
        // Closing the main window lets run() return.
        Form1->close();
    });
    EXPECT_EQ(Startup::run(), 0);

    // Button order follows the platform's layout, so sorting makes the comparison independent of
    // it.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Anuluj", "Nie", "OK", "Tak"}));
    EXPECT_EQ(lookIn, QStringLiteral("Szukaj w:"));
    EXPECT_EQ(fileName, QStringLiteral("Nazwa pliku:"));
    EXPECT_TRUE(replace.contains(QString::fromUtf8("zastąpić"))) << replace.toStdString();
}

} // namespace
