// A drop of 10,000 MP3 files on the playlist, through the real windows on the real engine, the
// drop made as the file manager makes it: how soon the rows and the count show, how soon every
// length and every file's tags are in, whether the total is exact, and the longest the window
// went without answering.
//   build/test/bench/drop_bench [files, default 10000]
#include "bench/support/BenchDisplay.h"
#include "bench/support/BenchWindows.h"
#include "bench/support/Figures.h"
#include "bench/support/MediaCorpus.h"
#include "bench/support/Responsiveness.h"

#include "core/PlayerCore.h"
#include "engine/MediaEngine.h"
#include "src/Unit2.h"
#include "tests/support/FileDrop.h"

#include <QApplication>
#include <QMimeData>

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv) try {
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    BenchDisplay::name();
    const std::vector<MediaCorpus::File> files = MediaCorpus::files(count);
    MediaCorpus::warm(files);
    std::vector<std::string> paths;
    long long expected = 0;
    for (const MediaCorpus::File& file : files) {
        paths.push_back(file.path);
        expected += file.seconds;
    }
    const std::string expectedText = zmiana_formatu_czasu(static_cast<int>(expected));

    QApplication application(argc, argv);
    BenchWindows windows;
    Playlist& playlist = windows.core().playlist;
    std::printf("%s\n%d files of 1 to 20 s, half of them VBR without a Xing header, all with "
                "ID3v2 tags and a cover inside\n",
                Figures::load().c_str(), count);
    std::printf("engine module in after %.0f ms\n", windows.engineLoadMs());

    // The file manager's part, the list of URLs, is made before the timing starts.
    const std::unique_ptr<QMimeData> drag = FileDrop::filesDrag(paths);
    Responsiveness answering;
    QElapsedTimer since;
    since.start();
    FileDrop::send(Form2->ListView1->viewport(), *drag);
    const QString countText = QString::number(count);
    const double rowsMs = BenchWindows::runUntil(
        [&] {
            return Form2->ListView1->model()->rowCount() == count &&
                   Form2->Label2->text() == countText;
        },
        since);
    const auto everyTagIn = [&] {
        for (int i = 0; i < playlist.size(); ++i)
            if (!playlist.file(i).tags || playlist.file(i).tags->artist.empty())
                return false;
        return true;
    };
    const double lengthsMs = BenchWindows::runUntil(
        [&] {
            return playlist.reading() == 0 && Form2->Label4->text().toStdString() == expectedText &&
                   everyTagIn();
        },
        since);
    const double longestGap = answering.longestGapMs();

    Figures::report("rows and count on screen", rowsMs, "ms", "at once", rowsMs >= 0);
    Figures::report("all lengths and tags in, total exact", lengthsMs, "ms", "<= 1500 ms",
                    lengthsMs >= 0 && lengthsMs <= 1500);
    if (lengthsMs < 0)
        std::printf("  total shown %s, expected %s\n", qPrintable(Form2->Label4->text()),
                    expectedText.c_str());
    Figures::report("longest time without answering", longestGap, "ms", "<= 100 ms",
                    longestGap <= 100);
    std::printf("  (it ended %.0f ms after the start; the GUI thread ran %.0f ms of it)\n",
                answering.longestGapEndedMs(), answering.longestGapBusyMs());
    std::printf("%s\n", Figures::load().c_str());
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "drop_bench: %s\n", error.what());
    return 1;
}
