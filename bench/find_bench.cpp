// Finding, sorting and undoing on a list of 100,000 entries (each its own file, with tags;
// another count as its argument),
// through the real playlist window on the screen: each of 50 keystrokes typed into the find field
// until its rows are painted, a click on the "Tytuł" header until the sorted rows are, and the
// undo of a clear until all the rows are back; with the longest the window went without
// answering during each. Beside each, a reference measured in the same run: Qt's own
// QSortFilterProxyModel filtering the same texts for the same keystrokes, shown in a list view
// the same way; a sort of the titles comparing them with the Polish collator one pair at a time;
// and the first adding of the 100,000 entries.
//   scripts/bench find [entries, default 100000]
#include "bench/support/BenchDisplay.h"
#include "bench/support/BenchWindows.h"
#include "bench/support/Figures.h"
#include "bench/support/Responsiveness.h"

#include "core/PlayerCore.h"
#include "src/PlaylistRows.h"
#include "src/Unit2.h"

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <random>

namespace {

// Words of titles, artists and albums, Polish letters among them, as a music folder has them.
const char* const words[] = {
    "wiosna", "lato",      "jesień",  "zima",   "Łódź",     "Kraków",   "noc",        "dzień",
    "miłość", "serce",     "deszcz",  "słońce", "księżyc",  "gwiazdy",  "morze",      "góry",
    "rzeka",  "wiatr",     "ogień",   "woda",   "ziemia",   "niebo",    "sen",        "marzenie",
    "droga",  "dom",       "miasto",  "ulica",  "światło",  "cień",     "czas",       "chwila",
    "zespół", "orkiestra", "kwartet", "trio",   "chór",     "dzieci",   "ballada",    "piosenka",
    "taniec", "walc",      "tango",   "polka",  "mazurek",  "blues",    "jazz",       "rock",
    "żółw",   "źródło",    "ćma",     "ślad",   "kolorowe", "jarmarki", "dziewczyna", "chłopak",
    "wielka", "mała",      "stara",   "nowa",   "ostatnia", "pierwsza", "biała",      "czarna",
    "love",   "night",     "road",    "home",   "fire",     "river",    "blue",       "heart",
    "summer", "winter",    "dream",   "light",  "shadow",   "time",     "song",       "dance",
};

std::string pick(std::mt19937& random, int count) {
    std::uniform_int_distribution<std::size_t> any(0, std::size(words) - 1);
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string word = words[any(random)];
        if (i == 0 && word[0] >= 'a' && word[0] <= 'z')
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        text += (i ? " " : "") + word;
    }
    return text;
}

struct Song {
    std::string path;
    FileTags tags;
    int seconds;
};

// Songs of 2,000 artists, 50 songs each in turn, the same every run.
std::vector<Song> songs(int entries) {
    std::mt19937 random(2024);
    std::vector<std::string> artists;
    for (int i = 0; i < 2000; ++i)
        artists.push_back(pick(random, 1 + i % 2));
    std::vector<Song> made;
    made.reserve(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        Song song;
        const std::string& artist = artists[static_cast<std::size_t>(i / 50) % artists.size()];
        song.tags.artist = artist;
        song.tags.album = pick(random, 1 + i % 3);
        song.tags.title = pick(random, 2 + i % 3);
        song.tags.track = std::to_string(i % 12 + 1);
        song.tags.year = std::to_string(1960 + i % 60);
        song.seconds = 60 + i % 400;
        song.path = "/muzyka/" + artist + "/" + song.tags.album + "/" + song.tags.track + " " +
                    song.tags.title + ".mp3";
        made.push_back(std::move(song));
    }
    return made;
}

// Counts the paints of a widget.
class Paints : public QObject {
public:
    explicit Paints(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// One keystroke, as the keyboard gives it to the focused widget.
struct Key {
    Qt::Key key;
    QString text;
};

void type(QWidget* widget, const Key& key) {
    QKeyEvent press(QEvent::KeyPress, key.key, Qt::NoModifier, key.text);
    QKeyEvent release(QEvent::KeyRelease, key.key, Qt::NoModifier, key.text);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// Typing words and taking them back letter by letter: each letter narrows, each backspace widens.
std::vector<Key> keystrokes() {
    std::vector<Key> keys;
    const auto typed = [&](const char* text) {
        for (const QChar letter : QString::fromUtf8(text))
            keys.push_back({letter == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A, letter});
    };
    const auto erased = [&](int count) {
        for (int i = 0; i < count; ++i)
            keys.push_back({Qt::Key_Backspace, QString()});
    };
    typed("wiosna");
    typed(" lodz");
    erased(11);
    typed("zespół");
    typed(" noc");
    erased(10);
    typed("milosc");
    erased(2);
    return keys; // 50
}

double msSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Until the widget has painted more than `before` times; the milliseconds since the timer.
double untilPainted(const Paints& paints, int before, const QElapsedTimer& since) {
    return BenchWindows::runUntil([&] { return paints.count > before; }, since);
}

// The same keystrokes into a QSortFilterProxyModel over the same texts, shown in a list view.
std::vector<double> referenceFiltering(const std::vector<Song>& made,
                                       const std::vector<Key>& keys) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(made.size()));
    for (const Song& song : made)
        texts << QString::fromStdString(song.tags.title + " " + song.tags.artist + " " +
                                        song.tags.album + " " + song.path);
    QStringListModel model(texts);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&proxy);
    view.resize(440, 300);
    view.show();
    Paints paints(view.viewport());
    BenchWindows::runUntil([&] { return paints.count > 0; }, QElapsedTimer());
    QString query;
    std::vector<double> times;
    for (const Key& key : keys) {
        query = key.key == Qt::Key_Backspace ? query.chopped(1) : query + key.text;
        const int before = paints.count;
        QElapsedTimer since;
        since.start();
        proxy.setFilterFixedString(query);
        // Painted whether or not the rows in sight changed, as the find field always is.
        view.viewport()->update();
        times.push_back(untilPainted(paints, before, since));
    }
    return times;
}

// The titles sorted by comparing them with the Polish collator one pair at a time.
double referenceSorting(const std::vector<Song>& made) {
    std::vector<QString> titles;
    titles.reserve(made.size());
    for (const Song& song : made)
        titles.push_back(QString::fromStdString(song.tags.title));
    QCollator collator{QLocale(QLocale::Polish, QLocale::Poland)};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QElapsedTimer since;
    since.start();
    std::stable_sort(titles.begin(), titles.end(), [&](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    return msSince(since);
}

void clickHeader(int column) {
    QHeaderView* header = Form2->ListView1->horizontalHeader();
    const QPointF at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                     header->height() / 2);
    const QPointF global = header->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(header->viewport(), &press);
    QApplication::sendEvent(header->viewport(), &release);
}

} // namespace

int main(int argc, char** argv) try {
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as it comes
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    BenchDisplay::name();
    const std::vector<Song> made = songs(entries);
    QApplication application(argc, argv);
    BenchWindows windows;
    PlayerCore& core = windows.core();
    std::printf("%s\n%d entries, each its own file, with tags\n", Figures::load().c_str(), entries);
    Paints listPaints(Form2->ListView1->viewport());
    Paints fieldPaints(Form2->filterField);
    BenchWindows::runUntil([&] { return listPaints.count > 0; }, QElapsedTimer());

    // The reference for the undo: adding them in the first place, until the rows are painted.
    std::vector<std::string> paths;
    for (const Song& song : made)
        paths.push_back(song.path);
    const QString allCount = QString::number(entries);
    int before = listPaints.count;
    QElapsedTimer since;
    since.start();
    core.playlist.append(paths);
    // Their lengths and tags come as the reader would bring them (below), not from the disk:
    // what matters here is the window. Taken before the reader hears of them.
    core.playlist.takeLengthRequests();
    const double addingMs = BenchWindows::runUntil(
        [&] { return Form2->Label2->text() == allCount && listPaints.count > before; }, since);
    // The first word is typed once beforehand, uncounted, while the files' tags are still
    // unknown: what Qt sets up once is paid for, and what the search gathers is gathered again
    // at the first keystroke that counts, after the tags came.
    Form2->activateWindow();
    Form2->filterField->setFocus();
    const std::vector<Key> keys = keystrokes();
    for (int i = 0; i < 6; ++i)
        type(Form2->filterField, keys[static_cast<std::size_t>(i)]);
    Form2->filterField->clear();
    BenchWindows::runUntil([&] { return Form2->Label2->text() == allCount; }, QElapsedTimer());
    std::vector<Playlist::Length> read;
    read.reserve(made.size());
    for (const Song& song : made)
        read.push_back({song.path, LengthState::Known, song.seconds,
                        std::make_shared<const FileTags>(song.tags)});
    core.playlist.setLengths(read);
    core.preferences.setShown(Preferences::TitleColumn, true);
    before = listPaints.count;
    BenchWindows::runUntil([&] { return listPaints.count > before; }, QElapsedTimer());

    // Find as you type: a keystroke's time until the field and, when other rows show, the list
    // are painted.
    int resets = 0;
    QObject::connect(Form2->ListView1->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    Responsiveness answering;
    std::vector<double> keyMs;
    std::vector<double> handledMs; // the key handled, before the paint
    for (const Key& key : keys) {
        const int field = fieldPaints.count;
        const int list = listPaints.count;
        const int resetsBefore = resets;
        QElapsedTimer keystroke;
        keystroke.start();
        type(Form2->filterField, key);
        handledMs.push_back(msSince(keystroke));
        keyMs.push_back(BenchWindows::runUntil(
            [&] {
                return fieldPaints.count > field &&
                       (resets == resetsBefore || listPaints.count > list);
            },
            keystroke));
    }
    const double filterGap = answering.longestGapMs();
    Form2->filterField->clear();
    const std::vector<double> referenceKeyMs = referenceFiltering(made, keys);

    // A click on "Tytuł", until the sorted rows are painted.
    Form2->activateWindow();
    BenchWindows::runUntil([&] { return Form2->Label2->text() == allCount; }, QElapsedTimer());
    answering.restart();
    before = listPaints.count;
    since.start();
    clickHeader(PlaylistRows::TitleColumn);
    const double clickMs = msSince(since);
    const double sortMs = untilPainted(listPaints, before, since);
    const double sortGap = answering.longestGapMs();
    const double sortGapBusy = answering.longestGapBusyMs();
    const double sortGapEnded = answering.longestGapEndedMs();
    const double referenceSortMs = referenceSorting(made);

    // A clear, then its undo, until all the rows are painted again.
    core.edits.clear();
    BenchWindows::runUntil([&] { return Form2->Label2->text() == "0"; }, QElapsedTimer());
    answering.restart();
    before = listPaints.count;
    since.start();
    Form2->undoAction->trigger();
    const double undoMs = BenchWindows::runUntil(
        [&] { return Form2->Label2->text() == allCount && listPaints.count > before; }, since);
    const double undoGap = answering.longestGapMs();

    const double slowestKey = *std::max_element(keyMs.begin(), keyMs.end());
    const double medianKey = Figures::median(keyMs);
    std::printf("keystroke times, ms:");
    for (const double ms : keyMs)
        std::printf(" %.1f", ms);
    std::printf("\n");
    std::printf("  (the key handled, before the paint: median %.1f ms, slowest %.1f ms)\n",
                Figures::median(handledMs), *std::max_element(handledMs.begin(), handledMs.end()));
    Figures::report("filter: slowest of 50 keystrokes", slowestKey, "ms", "<= 30 ms",
                    slowestKey >= 0 && slowestKey <= 30);
    Figures::report("filter: median keystroke", medianKey, "ms", "< 10 ms",
                    medianKey >= 0 && medianKey < 10);
    Figures::report("filter: median / QSortFilterProxyModel's",
                    medianKey / Figures::median(referenceKeyMs), "x", "reference, same keys", true);
    std::printf("  (QSortFilterProxyModel: median %.1f ms, slowest %.1f ms)\n",
                Figures::median(referenceKeyMs),
                *std::max_element(referenceKeyMs.begin(), referenceKeyMs.end()));
    Figures::report("sort by title, click to rows painted", sortMs, "ms", "<= 300 ms",
                    sortMs >= 0 && sortMs <= 300);
    std::printf("  (the click handled in %.1f ms; the longest gap, %.0f ms into it, had the GUI "
                "thread busy %.0f ms)\n",
                clickMs, sortGapEnded, sortGapBusy);
    Figures::report("sort / collator pair by pair", sortMs / referenceSortMs, "x",
                    "reference, same titles", true);
    std::printf("  (the titles sorted pair by pair with the collator: %.0f ms)\n", referenceSortMs);
    Figures::report("undo of a clear, to rows painted", undoMs, "ms", "<= 300 ms",
                    undoMs >= 0 && undoMs <= 300);
    Figures::report("undo of a clear / adding them first", undoMs / addingMs, "x",
                    "reference, same entries", true);
    std::printf("  (adding the %d entries first: %.0f ms)\n", entries, addingMs);
    const double longestGap = std::max({filterGap, sortGap, undoGap});
    Figures::report("longest time without answering", longestGap, "ms", "<= 100 ms",
                    longestGap <= 100);
    std::printf("  (filtering %.0f ms, sorting %.0f ms, undoing %.0f ms)\n", filterGap, sortGap,
                undoGap);
    std::printf("%s\n", Figures::load().c_str());
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "find_bench: %s\n", error.what());
    return 1;
}
