// What start-up does for the desktop: Qt's own texts in Polish, and the command line's files and
// empty list taken with the saved state.
#include "app/Startup.h"
#include "core/PlayerCore.h"
#include "core/formats/StateFile.h"
#include "engine/fake/RecordingEngine.h"
#include "platform/Dialogs.h"
#include "src/Odtwarzacz.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

TEST(PolishTexts, TheStandardDialogsSpeakPolishAfterStartUp) {
    RecordingEngine::reset();
    QStringList buttons;
    QString lookIn, fileName, replace;
    // Queued before Startup::run, so it fires once the event loop inside run is turning: by then
    // Form1 exists and start-up has put its texts in place. Closing Form1 at the end lets run
    // return, with 0.
    QTimer::singleShot(0, [&] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Odtwarzacz"), QStringLiteral("?"),
                        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
        // The ampersand marks the keyboard shortcut within a button's text and may stand before
        // any letter, so it is dropped before comparing.
        for (QAbstractButton* button : box.buttons())
            buttons << button->text().remove(QLatin1Char('&'));
        const std::unique_ptr<QFileDialog> dialog = Dialogs::makeFileDialog(
            Form1, {Dialogs::FileDialogKind::Save, QStringLiteral("Playlista (*.pls)")});
        lookIn = dialog->labelText(QFileDialog::LookIn);
        fileName = dialog->labelText(QFileDialog::FileName).remove(QLatin1Char('&'));
        // What the save dialog asks before it writes over a file.
        replace = QCoreApplication::translate("QFileDialog",
                                              "%1 already exists.\nDo you want to replace it?");
        Form1->close();
    });
    EXPECT_EQ(Startup::run(), 0);

    // The order of a message box's buttons follows the platform's style, so they are compared
    // sorted.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Anuluj", "Nie", "OK", "Tak"}));
    EXPECT_EQ(lookIn, QStringLiteral("Szukaj w:"));
    EXPECT_EQ(fileName, QStringLiteral("Nazwa pliku:"));
    EXPECT_TRUE(replace.contains(QString::fromUtf8("zastąpić"))) << replace.toStdString();
}

TEST(CommandLineAtStartUp, FilesFollowTheSavedListAndAnEmptyListLeavesTheSavedListAlone) {
    struct Case {
        bool emptyList;
        std::vector<std::string> expected;
    };
    const std::string tone = fixture("tone.mp3");
    // Without the empty list the file goes after the two saved entries, three in all; with it the
    // file is the whole list.
    const Case cases[] = {
        {false, {"/m/a.mp3", "/m/b.mp3", tone}},
        {true, {tone}},
    };
    for (const Case& c : cases) {
        RecordingEngine::reset();
        SavedState saved;
        saved.playlist = {"/m/a.mp3", "/m/b.mp3"};
        saved.current = 1;
        StateFile::save(saved);
        std::vector<std::string> entries;
        // A value neither case expects (they end at 2 and 0), so a timer that never ran cannot
        // pass for a result.
        int playing = -2;
        QTimer::singleShot(0, [&] {
            entries = Startup::playerCore().playlist.paths();
            playing = Startup::playerCore().player.playingEntry();
            Form1->close();
        });
        Startup::Options options;
        options.files = {{tone}, false};
        options.emptyList = c.emptyList;
        EXPECT_EQ(Startup::run(options), 0);

        EXPECT_EQ(entries, c.expected) << c.emptyList;
        // The file from the command line is the last entry and the one playing: 3 - 1 = 2 after
        // the saved list, 1 - 1 = 0 on its own.
        EXPECT_EQ(playing, static_cast<int>(c.expected.size()) - 1) << c.emptyList;
        // The run has ended by now, so this also covers what closing might save: the file must
        // still hold both old entries and the current one, 1.
        if (c.emptyList) {
            const SavedState after = StateFile::load();
            EXPECT_EQ(after.playlist, saved.playlist);
            EXPECT_EQ(after.current, saved.current);
        }
    }
}

} // namespace
