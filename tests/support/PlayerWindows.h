#pragma once

#include "DialogRecorder.h"
#include "engine/fake/RecordingEngine.h"
#include "src/Odtwarzacz.h"
#include "src/Unit2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Both windows as start-up makes them, on the recording engine, with a fresh shared state and
// the dialogs answered by the test.
class PlayerWindows : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the file through the Otwórz button as if chosen in the dialog.
    void open(const std::string& path, int length = 0);
    // Drops the files on the playlist as the file manager does, and lets the drop arrive.
    void drop(const std::vector<std::string>& paths);
    void doubleClickRow(int row);
    // Lets the lengths being read in the background arrive.
    static void waitForLengths();
    // Runs the event loop long enough for posted messages to arrive.
    static void deliverPosted();

    std::vector<std::string> rows(int column) const;
    std::string caption() const { return Form1->Button2->text().toStdString(); }
    std::vector<std::string> calls() const { return RecordingEngine::callTexts(); }

    DialogRecorder dialogs;
};
