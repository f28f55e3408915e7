// The desktop stand-in: posted messages, the hooks' order, the guarded handlers with their error
// box, the application's title, shell drops and the style's deferred icons.
#include "platform/ApplicationEvents.h"
#include "platform/ApplicationTitle.h"
#include "platform/DeferredIconStyle.h"
#include "platform/Dialogs.h"
#include "platform/ErrorBox.h"
#include "platform/Exception.h"
#include "platform/FixedSize.h"
#include "platform/Guarded.h"
#include "platform/PostedMessage.h"
#include "platform/ShellDrop.h"
#include "platform/WindowHandles.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileDrop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMenuBar>
#include <QMimeData>
#include <QProxyStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

#include <memory>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A window that keeps the numbers of the messages that reach it past the hooks.
class Window : public QObject {
public:
    std::vector<UINT> received;

protected:
    // The event type is checked before the cast, which is what makes the static_cast valid. Other
    // events go on to QObject, so that the window still behaves as a normal receiver.
    bool event(QEvent* event) override {
        if (event->type() == PostedMessage::eventType()) {
            received.push_back(static_cast<PostedMessage*>(event)->msg().message);
            return true;
        }
        return QObject::event(event);
    }
};

struct Hooks : ::testing::Test {
    Window window;
    // Made from the window above, so the window must stay declared before it.
    HWND handle = WindowHandles::handleOf(&window);
    std::vector<std::string> seen;

    // Makes a hook that notes its name and the message number, and marks as handled only the
    // number given. The caller must keep the returned pointer for as long as the hook is to
    // listen, and the hook must not outlive the fixture, whose list it writes to.
    std::unique_ptr<TApplicationEvents> hook(const std::string& name, UINT handles = 0) {
        auto created = std::make_unique<TApplicationEvents>(nullptr);
        created->OnMessage = [this, name, handles](MSG& msg, bool& handled) {
            seen.push_back(name + ":" + std::to_string(msg.message));
            if (msg.message == handles)
                handled = true;
        };
        return created;
    }

    // An ASSERT in a helper leaves only the helper: the test is marked failed but goes on after
    // this call.
    void deliver() { ASSERT_TRUE(EventLoop::deliverPosted()); }
};

// Message 953 passes newer, then older, then reaches the window. Message 563 is handled by newer,
// so neither older nor the window sees it.
TEST_F(Hooks, OfferedNewestFirstAndHandledStopsTheMessage) {
    const auto older = hook("older");
    const auto newer = hook("newer", 563);
    PostMessageA(handle, 953, 1, 0);
    PostMessageA(handle, 563, 7, 0);
    deliver();
    EXPECT_EQ(seen, (std::vector<std::string>{"newer:953", "older:953", "newer:563"}));
    EXPECT_EQ(window.received, std::vector<UINT>{953});
}

TEST_F(Hooks, SeeMessagesForAnyWindowWithTheirParameters) {
    Window other;
    MSG last{};
    TApplicationEvents keeper(nullptr);
    // The message is copied out whole, since the reference is good only during the call.
    keeper.OnMessage = [&](MSG& msg, bool&) { last = msg; };
    PostMessageA(WindowHandles::handleOf(&other), WM_USER + 1, 12, 34);
    deliver();
    EXPECT_EQ(last.message, UINT{WM_USER + 1});
    EXPECT_EQ(last.wParam, WPARAM{12});
    EXPECT_EQ(last.lParam, LPARAM{34});
    EXPECT_EQ(other.received, std::vector<UINT>{WM_USER + 1});
}

TEST_F(Hooks, MessagesPostedFromAnotherThreadArriveInOrder) {
    const auto counter = hook("hook");
    // The thread is joined before the loop runs, so the hundred messages are already posted when
    // delivery starts, and the window's list is touched by this thread alone.
    std::thread poster([this] {
        for (UINT i = 0; i < 100; ++i)
            PostMessageA(handle, 2000 + i, 0, 0);
    });
    poster.join();
    // The 30 seconds are only a limit for slow machines; the wait ends as soon as the last message
    // is in.
    ASSERT_TRUE(EventLoop::runUntil([&] { return window.received.size() == 100; }, 30s));
    for (UINT i = 0; i < 100; ++i)
        EXPECT_EQ(window.received[i], 2000 + i);
}

TEST_F(Hooks, PostingToAWindowThatIsGoneDoesNothing) {
    auto doomed = std::make_unique<Window>();
    const HWND doomedHandle = WindowHandles::handleOf(doomed.get());
    EXPECT_TRUE(PostMessageA(doomedHandle, 953, 1, 0)); // queued, then its window dies
    doomed.reset();
    // The handle value outlives its window, so posting must notice that the window is gone and
    // report failure, as it does for a null handle.
    EXPECT_FALSE(PostMessageA(doomedHandle, 953, 1, 0));
    EXPECT_FALSE(PostMessageA(nullptr, 953, 1, 0));
    // Runs the loop after the window's death, with its first message posted while it was still
    // alive.
    deliver();
}

TEST_F(Hooks, AnErrorInAHookIsShownAndTheLoopCarriesOn) {
    DialogRecorder dialogs;
    TApplicationEvents failing(nullptr);
    // An Exception carries text meant for the user, so "Nie można" is shown with a full stop
    // added. For the out_of_range error "index 5" stays hidden and a general sentence is shown
    // instead.
    failing.OnMessage = [](MSG& msg, bool&) {
        if (msg.message == 1)
            throw Exception("Nie można");
        if (msg.message == 2)
            throw std::out_of_range("index 5");
    };
    PostMessageA(handle, 1, 0, 0);
    PostMessageA(handle, 2, 0, 0);
    PostMessageA(handle, 3, 0, 0);
    deliver();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].kind, Dialogs::BoxKind::Error);
    EXPECT_EQ(dialogs.boxes[0].caption, ApplicationTitle::get());
    EXPECT_EQ(dialogs.boxes[0].text, QString::fromUtf8("Nie można."));
    EXPECT_EQ(dialogs.boxes[1].text, QString::fromUtf8("Wystąpił nieoczekiwany błąd programu."));
    // A hook that throws has not handled its message, so 1 and 2 still reach the window, and 3
    // shows that delivery went on.
    EXPECT_EQ(window.received, (std::vector<UINT>{1, 2, 3}));
}

TEST(GuardedHandlers, AnErrorInASignalHandlerIsShownAndTheNextOneRuns) {
    DialogRecorder dialogs;
    QTimer timer;
    int ticks = 0;
    // The guard catches the error before it can leave the slot, since Qt does not support
    // exceptions thrown through its signal delivery.
    QObject::connect(&timer, &QTimer::timeout, guardedSlot([&] {
        ++ticks;
        throw Exception("Tik");
    }));
    timer.start(1);
    // Waiting for a second tick proves that the first error did not stop the timer or the loop.
    // More ticks may come before the stop, so the count of boxes has only a lower bound.
    ASSERT_TRUE(EventLoop::runUntil([&] { return ticks >= 2; }, 30s));
    timer.stop();
    ASSERT_GE(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].text, "Tik.");
}

TEST(ErrorBoxText, FullStopAddedWhenTheLastCharacterSortsAfterIt) {
    // The last character is compared with the full stop, code 0x2E. "?" is 0x3F and "/" is 0x2F,
    // so both gain a full stop; "!" (0x21), "," (0x2C) and "-" (0x2D) sort before it and stay as
    // they are. A Polish letter at the end counts as later, and an empty message stays empty.
    const std::pair<std::string, std::string> cases[] = {
        {"Błąd", "Błąd."},     {"Koniec.", "Koniec."}, {"Co?", "Co?."},   {"Stop!", "Stop!"},
        {"a,", "a,"},          {"a-", "a-"},           {"dir/", "dir/."}, {"", ""},
        {"zażółć", "zażółć."}, {"12", "12."},
    };
    for (const auto& [message, text] : cases)
        EXPECT_EQ(ErrorBox::textForMessage(message), QString::fromUtf8(text)) << message;
}

TEST(ApplicationTitle, TheProgramFileNameCutAtItsFirstDotRestInLowerCase) {
    // The first letter keeps its case and only the rest is lowered: "mY.Player" is cut to "mY" and
    // becomes "my". A name that starts with a dot leaves an empty title.
    const std::pair<const char*, const char*> cases[] = {
        {"odtwarzacz", "odtwarzacz"},
        {"Odtwarzacz.exe", "Odtwarzacz"},
        {"ODTWARZACZ.tar.gz", "Odtwarzacz"},
        {"mY.Player", "my"},
        {".hidden", ""},
    };
    for (const auto& [fileName, title] : cases)
        EXPECT_EQ(ApplicationTitle::fromFileName(fileName), title) << fileName;
}

struct ShellDrops : ::testing::Test {
    QTreeWidget list;
    HWND handle = WindowHandles::handleOf(&list);
    std::vector<HDROP> drops;
    TApplicationEvents hook{nullptr};

    ShellDrops() {
        // Takes only drops meant for the list and keeps their handles, which travel in wParam.
        // Whoever uses a kept handle must release it with DragFinish.
        hook.OnMessage = [this](MSG& msg, bool& handled) {
            if (msg.message == WM_DROPFILES && msg.hwnd == handle) {
                drops.push_back(reinterpret_cast<HDROP>(msg.wParam));
                handled = true;
            }
        };
    }

    // The drop goes to the viewport, the part of the list that receives mouse and drag events. The
    // resulting message is posted, so the loop has to run before the drops can be looked at.
    void drop(const QList<QUrl>& urls) {
        FileDrop::urls(list.viewport(), urls);
        ASSERT_TRUE(EventLoop::deliverPosted());
    }

    // The first call has no buffer and returns the length without the closing NUL. The second is
    // told one byte more, so the NUL lands on the string's own terminator.
    static std::string file(HDROP hDrop, UINT index) {
        std::string path(DragQueryFileA(hDrop, index, nullptr, 0), '\0');
        DragQueryFileA(hDrop, index, path.data(), static_cast<UINT>(path.size() + 1));
        return path;
    }
};

TEST_F(ShellDrops, LocalFilesArriveWholeInTheirOrderAndNothingElse) {
    DragAcceptFiles(handle, 1);
    // Over 300 bytes long, so a fixed buffer of the Windows MAX_PATH size, 260, would cut it; the
    // Polish letters check the bytes as well.
    const std::string longPath = "/tmp/" + std::string(300, 'd') + "/zażółć gęślą.mp3";
    drop({QUrl::fromLocalFile("/muzyka/a.mp3"), QUrl("https://example.invalid/b.mp3"),
          QUrl::fromLocalFile(QString::fromUtf8(longPath))});
    ASSERT_EQ(drops.size(), 1u);
    const HDROP hDrop = drops[0];
    // The index 0xFFFFFFFF asks for the number of files. The web address between the two songs is
    // left out and leaves no gap, so the long path has index 1.
    ASSERT_EQ(DragQueryFileA(hDrop, 0xFFFFFFFFu, nullptr, 0), 2u);
    EXPECT_EQ(file(hDrop, 0), "/muzyka/a.mp3");
    EXPECT_EQ(file(hDrop, 1), longPath);
    EXPECT_EQ(DragQueryFileA(hDrop, 2, nullptr, 0), 0u);

    char small[5];
    EXPECT_EQ(DragQueryFileA(hDrop, 0, small, sizeof small), 4u); // what fits, NUL-terminated
    EXPECT_STREQ(small, "/muz");

    DragFinish(hDrop);
    // A finished handle must answer as empty, not give out the old list.
    EXPECT_EQ(DragQueryFileA(hDrop, 0xFFFFFFFFu, nullptr, 0), 0u);
}

TEST_F(ShellDrops, FileUrlsKeepTheExactBytesOfTheirPaths) {
    DragAcceptFiles(handle, 1);
    // Two of the six lines give files: the one with no host and the one with localhost. The
    // comment, the other computer, the web address and the path with a NUL byte in it are dropped.
    FileDrop::uriList(list.viewport(), "# from a file manager\r\n"
                                       "file:///tmp/bad%FF%FEutf8.mp3\r\n"
                                       "file://localhost/tmp/Pi%B9kna.wav\r\n"
                                       "file://inny-komputer/tmp/a.mp3\r\n"
                                       "http://example.invalid/b.mp3\r\n"
                                       "file:///tmp/zero%00.mp3\r\n");
    ASSERT_TRUE(EventLoop::deliverPosted());
    ASSERT_EQ(drops.size(), 1u);
    ASSERT_EQ(DragQueryFileA(drops[0], 0xFFFFFFFFu, nullptr, 0), 2u);
    // These bytes are not valid UTF-8, so a path taken through QString would lose them. The hex
    // escapes end here because "u" and "k" are not hex digits; a letter from a to f in their place
    // would be read as part of the escape.
    EXPECT_EQ(file(drops[0], 0), "/tmp/bad\xFF\xFEutf8.mp3");
    EXPECT_EQ(file(drops[0], 1), "/tmp/Pi\xB9kna.wav"); // Windows-1250 "ą"
    DragFinish(drops[0]);
}

TEST_F(ShellDrops, AWithdrawnRegistrationCanBeMadeAgainBesideOtherChildren) {
    // The row editor and other helpers are children of the list's surface too.
    new QObject(list.viewport());
    DragAcceptFiles(handle, 1);
    DragAcceptFiles(handle, 0);
    // Belongs to the viewport, which deletes it. It changes the children between withdrawing and
    // registering again.
    new QObject(list.viewport());
    DragAcceptFiles(handle, 1);
    drop({QUrl::fromLocalFile("/muzyka/a.mp3")});
    // Exactly one drop: registering again must neither fail nor leave two receivers that each send
    // a message.
    ASSERT_EQ(drops.size(), 1u);
    DragFinish(drops[0]);
}

// A drag as the file manager offers it across the X server: each look at its list fetches it.
class FetchCountingDrag : public QMimeData {
public:
    explicit FetchCountingDrag(const QByteArray& uriList) : uriList_(uriList) {}
    // Mutable because retrieveData, where it is counted, is const.
    mutable int fetches = 0;

    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        if (format != QStringLiteral("text/uri-list"))
            return {};
        ++fetches;
        return uriList_;
    }

private:
    QByteArray uriList_;
};

TEST_F(ShellDrops, ADragIsJudgedAtItsEntryNotReadAgainAtEveryMove) {
    DragAcceptFiles(handle, 1);
    QWidget* surface = list.viewport();
    // Sends one entry and then the given number of moves, each a pixel lower, and returns true
    // only if all of them were accepted.
    const auto dragOver = [surface](QMimeData& mime, int moves) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &enter);
        bool accepted = enter.isAccepted();
        for (int i = 0; i < moves; ++i) {
            QDragMoveEvent move(QPoint(5, 6 + i), Qt::CopyAction, &mime, Qt::LeftButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(surface, &move);
            accepted = accepted && move.isAccepted();
        }
        return accepted;
    };

    FetchCountingDrag songs("file:///muzyka/a.mp3\r\nfile:///muzyka/b.mp3\r\n");
    EXPECT_TRUE(dragOver(songs, 50));
    // The answer found at entry serves the 50 moves that follow, so the list was fetched once and
    // not 51 times.
    EXPECT_EQ(songs.fetches, 1);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &songs, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &dropped);
    // The drop itself needs the paths, which costs the second fetch.
    EXPECT_EQ(songs.fetches, 2);
    ASSERT_TRUE(EventLoop::deliverPosted());
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(DragQueryFileA(drops[0], 0xFFFFFFFFu, nullptr, 0), 2u);
    DragFinish(drops[0]);

    // The next drag is judged anew, and a list of web addresses is refused all along.
    FetchCountingDrag links("https://example.invalid/a.mp3\r\n");
    EXPECT_FALSE(dragOver(links, 3));
    EXPECT_EQ(links.fetches, 1);
    FetchCountingDrag again("file:///muzyka/c.mp3\r\n");
    // The refusal of the links before it must not carry over to this drag.
    EXPECT_TRUE(dragOver(again, 3));
}

TEST_F(ShellDrops, NothingArrivesWithoutRegistrationOrWithoutLocalFiles) {
    drop({QUrl::fromLocalFile("/muzyka/a.mp3")});
    EXPECT_TRUE(drops.empty());
    DragAcceptFiles(handle, 1);
    EXPECT_TRUE(list.viewport()->acceptDrops());
    // Without a local file no message is sent at all, not even one with an empty list.
    drop({QUrl("https://example.invalid/b.mp3")});
    EXPECT_TRUE(drops.empty());
    DragAcceptFiles(handle, 0);
    EXPECT_FALSE(list.viewport()->acceptDrops());
    drop({QUrl::fromLocalFile("/muzyka/a.mp3")});
    EXPECT_TRUE(drops.empty());
}

} // namespace

namespace {

// The files the open dialog offers in a folder under the filter it shows first.
QStringList offeredFiles(const QString& folder, const QString& filter) {
    const auto dialog = Dialogs::makeFileDialog(nullptr, {Dialogs::FileDialogKind::Open, filter});
    auto* model = dialog->findChild<QFileSystemModel*>();
    bool loaded = false;
    // Connected before the folder is set, so that the signal cannot be missed.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, [&] { loaded = true; });
    dialog->setDirectory(folder);
    dialog->show();
    // The listing reaches the model before the news that it is complete.
    EXPECT_TRUE(EventLoop::runUntil([&] { return loaded; }, 30s));
    EXPECT_TRUE(EventLoop::deliverPosted());
    QStringList offered;
    const QModelIndex root = model->index(folder);
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex entry = model->index(row, 0, root);
        // An entry the filter rejects can stay in the model as a disabled row, so counting rows
        // would not be enough.
        if (model->flags(entry) & Qt::ItemIsEnabled)
            offered << entry.data().toString();
    }
    // Plain QString order puts capitals before small letters, hence "SONG.MP3" before "a.wav" in
    // the expected list. Sorting also frees the test from the order of the model's rows.
    offered.sort();
    return offered;
}

TEST(OpenDialog, FiltersMatchInAnyLetterCase) {
    QTemporaryDir folder;
    // In "b.wmv.txt" the wanted extension is not the last one, so a pattern matched anywhere in
    // the name would wrongly let it in.
    for (const char* name : {"Clip.Avi", "SONG.MP3", "notes.txt", "a.wav", "b.wmv.txt"})
        QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
    EXPECT_EQ(offeredFiles(folder.path(), "Obsługiwane pliki (*.mp3 *.wav *.wma *.avi *.wmv)"),
              (QStringList{"Clip.Avi", "SONG.MP3", "a.wav"}));
    EXPECT_EQ(offeredFiles(folder.path(), "Pliki wideo (*.avi *.wmv)"), QStringList{"Clip.Avi"});
}

} // namespace

// The overflow buttons' icons are read late, but they are the icons the wrapped style gives.
TEST(DeferredIcons, DrawAsTheWrappedStyleDrawsThemAndOtherIconsPassThrough) {
    DeferredIconStyle::install();
    DeferredIconStyle::install(); // a second start in the same process wraps the style once
    auto* style = dynamic_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    const QStyle* wrapped = style->baseStyle();
    // If the wrapped style were itself a DeferredIconStyle, the second install would have added
    // another layer.
    ASSERT_EQ(dynamic_cast<const DeferredIconStyle*>(wrapped), nullptr);
    QMenuBar bar; // asks for its overflow button's icon as it is made
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_MessageBoxWarning}) {
        const QImage shown = style->standardIcon(which, nullptr, &bar).pixmap(16).toImage();
        // Two null images compare as equal, so without this check a missing icon would pass.
        ASSERT_FALSE(shown.isNull()) << which;
        EXPECT_EQ(shown, wrapped->standardIcon(which, nullptr, &bar).pixmap(16).toImage()) << which;
    }
}

namespace {

// Maximized by the compositor (Qt's title bar on Wayland offers it for every window), a window of
// one size takes whatever size the compositor gives while it is maximized, asks at once to be as
// it was, and is then of its one size again.
TEST(FixedSizeWindow, MaximizedItIsFreeToGrowAndComesBackToItsOneSize) {
    QWidget window;
    window.setFixedSize(300, 200);
    window.show();
    ASSERT_TRUE(EventLoop::runUntil([&] { return window.windowHandle() != nullptr; }, 10s));
    FixedSize::keep(window);
    FixedSize::keep(window); // once is enough
    QWindow* native = window.windowHandle();
    // The state is set on the native window, below the widget, to imitate a change coming from the
    // compositor.
    native->setWindowStates(Qt::WindowMaximized);
    // Checked before the loop runs again: the limits must be lifted during the state change
    // itself. QWIDGETSIZE_MAX is Qt's value for no upper limit.
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(window.minimumSize(), QSize(0, 0));
    // The window leaves the maximized state only later, through the loop, so the test waits for
    // the state and the limit together.
    ASSERT_TRUE(EventLoop::runUntil(
        [&] {
            return !(native->windowStates() & Qt::WindowMaximized) &&
                   window.maximumSize() == QSize(300, 200);
        },
        10s));
    EXPECT_EQ(window.minimumSize(), QSize(300, 200));
    // The limits can be back before the real size is, so the size gets a wait of its own.
    EXPECT_TRUE(EventLoop::runUntil([&] { return window.size() == QSize(300, 200); }, 10s));
}

} // namespace
