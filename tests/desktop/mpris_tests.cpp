// MPRIS2 on a private session bus: every method and property of the root and player interfaces
// called from another connection on the bus, as the desktop's media keys and sound menu call
// them, against the player start-up wires up on the recording engine.
#include "app/Startup.h"
#include "core/PlayerCore.h"
#include "desktop/Mpris.h"
#include "desktop/MprisPlayer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PlayerWindows.h"
#include "text/FileUri.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// The name the player takes when it is free: the MPRIS prefix with its own ending. The last test
// relies on a second player adding ".instance" and more to exactly this text.
const QString service = QStringLiteral("org.mpris.MediaPlayer2.odtwarzacz");
const QString root = QStringLiteral("org.mpris.MediaPlayer2");
const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");

// The bus the player takes as its session bus: one of the test program's own, which
// tests/support/private_bus.sh starts around it.
class BusForTheProgram : public ::testing::Environment {
public:
    // Runs once, before the first test, so the address is there when the fixture first asks for
    // its client connection.
    void SetUp() override {
        address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        if (address.isEmpty()) {
            // A failed set-up would only skip every test.
            std::fputs("no session bus: run through tests/support/private_bus.sh\n", stderr);
            // Leaves the whole program with a failure code, so a run without a bus cannot look
            // like a run that passed.
            std::exit(1);
        }
    }
    // Drops the client connection by the same name that MprisOnTheBus::client() opens it under;
    // the two strings must stay equal.
    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("mpris-test-client"));
    }
    static inline QString address;
};
// Registered while globals are initialised, so before the tests are run. GoogleTest takes
// ownership of the object and deletes it; the variable exists only to make the call happen.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new BusForTheProgram);

// Keeps what the player announces on the bus.
class Announcements : public QObject {
    Q_OBJECT

public:
    // One PropertiesChanged signal, kept as it came. Values in changed may still be packed D-Bus
    // arguments, which announcedWith unpacks through plain().
    struct Change {
        QString interface;
        QVariantMap changed;
        QStringList invalidated;
    };
    std::vector<Change> changes;
    std::vector<qlonglong> seeks;

public slots:
    // QtDBus delivers a signal only to a slot whose parameters fit its signature: a string, a map
    // of variants and a list of strings here, one 64-bit number for seeked. A changed type here
    // means no delivery, and the waits below run out.
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated) {
        changes.push_back({interface, changed, invalidated});
    }
    void seeked(qlonglong position) { seeks.push_back(position); }
};

// A value read off the bus in the form a test can compare: maps within variants unpacked.
QVariant plain(const QVariant& value) {
    // QtDBus leaves a map inside a variant undecoded, as Metadata arrives, because it cannot know
    // the wanted C++ type. Such a map is decoded and its values treated the same way, so maps
    // within maps come out plain too. Simple values and string lists already arrive decoded and
    // pass through.
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::MapType) {
            QVariantMap map = qdbus_cast<QVariantMap>(argument);
            for (QVariant& inner : map)
                inner = plain(inner);
            return map;
        }
    }
    return value;
}

// Each test gets the player's windows on the recording engine with its bus service open, and
// speaks to it as a separate client. Calls go out through call(), get() and set(); signals come
// back into heard; what reached the engine is read from calls() or actions().
class MprisOnTheBus : public PlayerWindows {
protected:
    void SetUp() override {
        // The player must exist before its bus channel is opened, and the service must be
        // registered before the client calls it, hence this order.
        PlayerWindows::SetUp();
        Startup::Options options;
        options.sessionBus = true;
        Startup::openDesktopChannels(options);
        ASSERT_TRUE(client().isConnected());
        ASSERT_TRUE(client().interface()->isServiceRegistered(service));
        // Subscribed only now, so heard holds what is announced after start-up.
        client().connect(service, path, properties, QStringLiteral("PropertiesChanged"), &heard,
                         SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        client().connect(service, path, player, QStringLiteral("Seeked"), &heard,
                         SLOT(seeked(qlonglong)));
        // The engine reports these lengths in seconds: 6 for long.mp3, 2 for the other two. The
        // seek and metadata tests count on them.
        for (const char* name : {"long.mp3", "tone.mp3", "tone.wav"})
            RecordingEngine::setLength(fixture(name), name[0] == 'l' ? 6 : 2);
    }
    void TearDown() override {
        // The client connection outlives every test, and heard outlives a TearDown that a test
        // calls itself, so each subscription is taken back by hand with the same arguments it was
        // made with.
        client().disconnect(service, path, properties, QStringLiteral("PropertiesChanged"), &heard,
                            SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        client().disconnect(service, path, player, QStringLiteral("Seeked"), &heard,
                            SLOT(seeked(qlonglong)));
        PlayerWindows::TearDown();
    }

    // Another connection to the bus than the player's, as a desktop widget would have.
    static QDBusConnection client() {
        // Opened at the first use and shared by all tests. Connecting under a name of its own
        // gives a second connection, so calls really cross the bus instead of being short-cut
        // within the player's connection.
        static const QDBusConnection connection = QDBusConnection::connectToBus(
            BusForTheProgram::address, QStringLiteral("mpris-test-client"));
        return connection;
    }

    static QDBusMessage call(const QString& interface, const QString& method,
                             const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        // The player answers from the event loop of this same program, so a blocking call would
        // wait for a reply that could never be sent. The call is sent asynchronously and the loop
        // is run until the reply is in, for 30 seconds at most.
        QDBusPendingCall pending = client().asyncCall(message);
        EXPECT_TRUE(EventLoop::runUntil([&] { return pending.isFinished(); }, 30s))
            << method.toStdString();
        // Work the method left queued is finished before the test looks at the windows or the
        // engine.
        deliverPosted();
        return pending.reply();
    }
    static QVariant get(const QString& interface, const QString& name) {
        const QDBusMessage reply = call(properties, QStringLiteral("Get"), {interface, name});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // An error reply may carry no arguments; the failure is already recorded above, and an
        // invalid value is returned rather than reading the first of an empty list.
        if (reply.arguments().isEmpty())
            return {};
        return plain(reply.arguments().constFirst().value<QDBusVariant>().variant());
    }
    static QDBusMessage set(const QString& name, const QVariant& value) {
        // Set takes its value as a D-Bus variant; without the QDBusVariant wrapping the value
        // would go out as its bare type and the call's signature would not match. Only properties
        // of the player interface are set through here.
        return call(properties, QStringLiteral("Set"),
                    {player, name, QVariant::fromValue(QDBusVariant(value))});
    }
    static QVariantMap metadata() { return get(player, QStringLiteral("Metadata")).toMap(); }

    // What was asked of the engine, without its answers to questions (position, lengths).
    Strings actions() const {
        Strings done;
        for (const std::string& call : calls()) {
            // rfind from position 0 can match only at the very start, so the last condition is a
            // prefix test: "Dlugosc(" with any file after it is left out. How often the player
            // asks such questions depends on timing, which would make exact comparisons unsteady.
            if (call != "Pozycja()" && call != "PozycjaMs()" && call.rfind("Dlugosc(", 0) != 0)
                done.push_back(call);
        }
        return done;
    }

    // Three files in the list, the first playing, as a double-click leaves them.
    void playFirstOfThree() {
        drop({fixture("long.mp3"), fixture("tone.mp3"), fixture("tone.wav")});
        doubleClickRow(0);
        // The button offers what a click would do next, so "Pauza" means the player is playing.
        ASSERT_EQ(caption(), "Pauza");
        // The loading and playing above are forgotten, so a test sees only the calls its own
        // actions cause.
        RecordingEngine::clearCalls();
    }

    // Waits until the player has announced this property, and gives everything announced
    // since the last clear, later values over earlier ones.
    QVariantMap announcedWith(const QString& property) {
        // Goes through the signals in the order they came, so for a property announced twice the
        // later value replaces the earlier. It also checks that each signal is for the player
        // interface and sends values instead of merely marking properties invalid.
        const auto merged = [this] {
            QVariantMap all;
            for (const Announcements::Change& change : heard.changes) {
                EXPECT_EQ(change.interface, player);
                EXPECT_TRUE(change.invalidated.isEmpty());
                for (auto it = change.changed.cbegin(); it != change.changed.cend(); ++it)
                    all.insert(it.key(), plain(it.value()));
            }
            return all;
        };
        EXPECT_TRUE(EventLoop::runUntil([&] { return merged().contains(property); }, 30s))
            << "no PropertiesChanged with " << property.toStdString();
        // The wait ends at the first signal holding the property; others already on their way are
        // let in before the result is put together, so a test for "only this changed" can catch
        // them.
        deliverPosted();
        return merged();
    }

    // What the player looks like to the user and the engine after an action.
    struct Outcome {
        Strings calls;
        int stan;
        int indeks;
        int playing;
        std::string caption;
        bool operator==(const Outcome&) const = default;
    };
    Outcome outcome() const {
        // The leading :: reads the program's globals. The engine calls are taken unfiltered here,
        // so even the questions asked of the engine must agree between the two ways compared.
        return {calls(), ::stan, ::indeks, Startup::playerCore().player.playingEntry(), caption()};
    }

    Announcements heard;
};

TEST_F(MprisOnTheBus, TheRootInterfaceSaysWhoThePlayerIsAndWhatItOpens) {
    EXPECT_EQ(get(root, "Identity").toString(), "Odtwarzacz");
    EXPECT_EQ(get(root, "DesktopEntry").toString(), "io.github.zelwarin.Odtwarzacz");
    EXPECT_EQ(get(root, "CanQuit").toBool(), true);
    EXPECT_EQ(get(root, "CanRaise").toBool(), true);
    EXPECT_EQ(get(root, "HasTrackList").toBool(), false);
    EXPECT_EQ(get(root, "SupportedUriSchemes").toStringList(), QStringList{"file"});

    // The same types as the desktop entry offers the player for.
    QFile entry(QStringLiteral(DESKTOP_DIR "/io.github.zelwarin.Odtwarzacz.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The list is read from the desktop entry itself, so adding a type in only one of the two
    // places fails here.
    QStringList offered;
    for (const QByteArray& line : entry.readAll().split('\n')) {
        // "MimeType=" is 9 characters long. The entry's list ends with a semicolon, so the empty
        // part after the last one is skipped: "a/b;c/d;" gives two types, not three.
        if (line.startsWith("MimeType="))
            offered = QString::fromUtf8(line.mid(9)).split(';', Qt::SkipEmptyParts);
    }
    EXPECT_EQ(get(root, "SupportedMimeTypes").toStringList(), offered);
    // Keeps the comparison above from passing on two empty lists, as when the entry has no
    // MimeType line.
    EXPECT_TRUE(offered.contains("audio/mpeg"));
}

TEST_F(MprisOnTheBus, RaiseBringsTheMainWindowBackAndQuitClosesItAsZamknijDoes) {
    // Minimised first, so that Raise has something to undo.
    Form1->showMinimized();
    EXPECT_EQ(call(root, "Raise").type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Form1->windowState() & Qt::WindowMinimized);

    EXPECT_EQ(call(root, "Quit").type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(Form1->isVisible());
}

TEST_F(MprisOnTheBus, EachControlMethodDoesWhatItsButtonDoes) {
    struct Case {
        const char* method;
        std::function<void()> before; // from three files, the first playing
        // A pointer to a member, so the button is looked up on Form1 at the moment of the click;
        // the fixture is set up anew between runs.
        QPushButton* TForm1::*button;
    };
    const auto nothing = [] {};
    const auto paused = [] { QTest::mouseClick(Form1->Button2, Qt::LeftButton); };
    const auto stopped = [] { QTest::mouseClick(Form1->Button3, Qt::LeftButton); };
    // Only states in which the method and its button mean the same. Play while playing and Pause
    // while paused differ from the toggling button, and the next test covers them.
    const Case cases[] = {
        {"PlayPause", nothing, &TForm1::Button2}, {"PlayPause", paused, &TForm1::Button2},
        {"Pause", nothing, &TForm1::Button2},     {"Play", paused, &TForm1::Button2},
        {"Play", stopped, &TForm1::Button2},      {"Stop", nothing, &TForm1::Button3},
        {"Stop", paused, &TForm1::Button3},       {"Next", nothing, &TForm1::Button4},
        {"Previous", nothing, &TForm1::Button5},  {"Next", paused, &TForm1::Button4},
    };
    for (const Case& c : cases) {
        // Runs one action from a fresh start and gives what came of it. The outcome is read before
        // the fixture is torn down; setting it up again gives the next run the same start and
        // leaves GoogleTest's own TearDown something to take down.
        const auto act = [&](const std::function<void()>& action) {
            playFirstOfThree();
            c.before();
            // The click that led to the paused or stopped state must not count as part of the
            // action.
            RecordingEngine::clearCalls();
            action();
            deliverPosted();
            const Outcome result = outcome();
            TearDown();
            SetUp();
            return result;
        };
        const Outcome byButton = act([&] { QTest::mouseClick(Form1->*c.button, Qt::LeftButton); });
        const Outcome byBus =
            act([&] { EXPECT_EQ(call(player, c.method).type(), QDBusMessage::ReplyMessage); });
        EXPECT_EQ(byBus, byButton) << c.method << " after " << byButton.caption;
        // Two ways that both did nothing would be equal too, so at least one engine call is
        // required.
        EXPECT_FALSE(byBus.calls.empty()) << c.method;
    }
}

TEST_F(MprisOnTheBus, PlayAndPauseOnlyPlayOrOnlyPauseWhereTheButtonWouldToggle) {
    drop({fixture("long.mp3"), fixture("tone.mp3")});
    // Nothing plays yet, so there is nothing to pause, and the engine must not be called at all.
    EXPECT_EQ(call(player, "Pause").type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(calls().empty());
    call(player, "Play"); // a fresh list starts its current entry, as the button does
    EXPECT_EQ(caption(), "Pauza");
    RecordingEngine::clearCalls();
    call(player, "Play");
    EXPECT_TRUE(calls().empty());
    call(player, "Pause");
    call(player, "Pause");
    // Two Pause calls reach the engine once; a toggle would have resumed playing at the second.
    EXPECT_EQ(calls(), Strings{"Pause()"});
}

TEST_F(MprisOnTheBus, ARateOfZeroPausesAndAnyOtherIsLeftAtTheOneSpeed) {
    drop({fixture("long.mp3")});
    call(player, "Play");
    RecordingEngine::clearCalls();
    for (const double rate : {2.0, 0.5, -1.0})
        EXPECT_EQ(set("Rate", rate).type(), QDBusMessage::ReplyMessage) << rate;
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(set("Rate", 0.0).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(calls(), Strings{"Pause()"});
    EXPECT_EQ(get(player, "PlaybackStatus").toString(), "Paused");
    // Even after 0.0 was written the rate reads 1.0: the pause shows only in PlaybackStatus.
    EXPECT_EQ(get(player, "Rate").toDouble(), 1.0);
}

TEST_F(MprisOnTheBus, SeekAndSetPositionJumpInMicrosecondsAndSeekedFollowsEveryJump) {
    playFirstOfThree();
    const QDBusObjectPath first = MprisPlayer::trackId(0);
    RecordingEngine::setPosition(2);
    EXPECT_EQ(get(player, "Position").toLongLong(), 2'000'000);

    // From 2 s, 3.5 s forward is 5.5 s, and the engine is sent to the whole second, 5000 ms. Ten
    // seconds back from anywhere in this 6 s entry is before its start, so that jump is held at 0.
    call(player, "Seek", {qlonglong{3'500'000}});
    call(player, "Seek", {qlonglong{-10'000'000}});
    call(player, "SetPosition", {QVariant::fromValue(first), qlonglong{4'000'000}});
    // Another entry's id, a position outside the entry: nothing happens.
    call(player, "SetPosition", {QVariant::fromValue(MprisPlayer::trackId(1)), qlonglong{1}});
    // 7 s is past the entry's 6 s, and -1 is before its start. Unlike Seek, SetPosition does not
    // hold such a position to the ends but ignores the call.
    call(player, "SetPosition", {QVariant::fromValue(first), qlonglong{7'000'000}});
    call(player, "SetPosition", {QVariant::fromValue(first), qlonglong{-1}});
    // The user's own jump on the seek bar is announced too.
    Form1->TrackBar1->SetPosition(3);
    QTest::mouseClick(Form1->Button2, Qt::LeftButton); // paused: jumps stay paused
    call(player, "SetPosition", {QVariant::fromValue(first), qlonglong{1'000'000}});
    // Four jumps while playing restart the engine from a position; the one after the pause only
    // moves it, with UstawPozycje. The three refused calls leave no trace between them.
    EXPECT_EQ(actions(), (Strings{"OdtwarzajOdPozycji(5000)", "OdtwarzajOdPozycji(0)",
                                  "OdtwarzajOdPozycji(4000)", "OdtwarzajOdPozycji(3000)", "Pause()",
                                  "UstawPozycje(1000)"}));
    // Signals arrive through the event loop after the calls have returned, so they are waited for.
    // The comparison that follows then checks their order and the positions as really taken:
    // 5'000'000, not the 5'500'000 asked for.
    EXPECT_TRUE(EventLoop::runUntil([&] { return heard.seeks.size() >= 5; }, 30s));
    EXPECT_EQ(heard.seeks, (std::vector<qlonglong>{5'000'000, 0, 4'000'000, 3'000'000, 1'000'000}));

    // Past the end is the next entry, as the end of this one would be.
    RecordingEngine::clearCalls();
    // 60 s forward runs past the 6 s length. The player was paused, yet the next entry is loaded
    // and played.
    call(player, "Seek", {qlonglong{60'000'000}});
    EXPECT_EQ(actions(), (Strings{"Zamknij()", "Laduj(" + fixture("tone.mp3") + ")", "Play()"}));
}

TEST_F(MprisOnTheBus, PositionIsTheEnginesToTheMillisecond) {
    playFirstOfThree();
    // The values catch rounding to seconds: 999 ms must read 999'000, not 0. The last, 61'001 ms,
    // is beyond the file's 6 s and is still passed on as the engine gives it.
    for (const int milliseconds : {0, 1, 999, 2'345, 61'001}) {
        RecordingEngine::setPositionMs(milliseconds);
        EXPECT_EQ(get(player, "Position").toLongLong(), qlonglong{milliseconds} * 1000);
    }
}

TEST_F(MprisOnTheBus, NothingIsSeekedBeforeAnythingWasOpened) {
    EXPECT_FALSE(get(player, "CanSeek").toBool());
    call(player, "Seek", {qlonglong{1'000'000}});
    // Even with the matching "no track" id and a position of 0, nothing may reach the engine.
    call(player, "SetPosition", {QVariant::fromValue(MprisPlayer::noTrack()), qlonglong{0}});
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(get(player, "Position").toLongLong(), 0);
}

TEST_F(MprisOnTheBus, OpenUriPlaysALocalFileAndRefusesEveryOtherAddressWithAnError) {
    playFirstOfThree();
    const QString uri =
        QString::fromStdString(FileUri::fromLocalPath(fixture("tone.wav"))).toLower();
    EXPECT_EQ(call(player, "OpenUri", {uri}).type(), QDBusMessage::ReplyMessage);
    // The opened file is added after the three already listed, as entry 3, and played at once; the
    // list is not replaced.
    EXPECT_EQ(Startup::playerCore().playlist.size(), 4);
    EXPECT_EQ(Startup::playerCore().playlist.at(3), fixture("tone.wav"));
    EXPECT_EQ(actions(), (Strings{"Zamknij()", "Laduj(" + fixture("tone.wav") + ")", "Play()"}));
    EXPECT_EQ(Startup::playerCore().player.playingEntry(), 3);

    RecordingEngine::clearCalls();
    // One address for each reason to refuse: two schemes that are not file, a file that does not
    // exist, a file on another host, and a path with no scheme.
    const QString refused[] = {
        "http://example.com/a.mp3",
        "smb://server/a.mp3",
        "file://" FIXTURE_DIR "/missing.mp3",
        "file://elsewhere" FIXTURE_DIR "/tone.wav",
        "/plain/path.mp3",
    };
    for (const QString& address : refused) {
        const QDBusMessage reply = call(player, "OpenUri", {address});
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << address.toStdString();
        EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
        EXPECT_TRUE(reply.errorMessage().contains(address)) << reply.errorMessage().toStdString();
    }
    // Still the four from before: a refused address is not added to the list, and the playing
    // entry is not disturbed.
    EXPECT_EQ(Startup::playerCore().playlist.size(), 4);
    EXPECT_TRUE(calls().empty());
}

TEST_F(MprisOnTheBus, TheControlPropertiesFollowWhatThePlayerCanDo) {
    struct State {
        const char* name;
        std::function<void()> reach;
        const char* status;
        bool canPlay, canSeek, canGo;
    };
    // The rows build on each other and must stay in this order: each reach starts from the state
    // the row before left. CanSeek turns true only once an entry has been opened, and stays so
    // after a stop.
    const State states[] = {
        {"fresh", [] {}, "Stopped", false, false, false},
        {"dropped", [this] { drop({fixture("long.mp3")}); }, "Stopped", true, false, true},
        {"playing", [this] { doubleClickRow(0); }, "Playing", true, true, true},
        {"paused", [] { QTest::mouseClick(Form1->Button2, Qt::LeftButton); }, "Paused", true, true,
         true},
        {"stopped", [] { QTest::mouseClick(Form1->Button3, Qt::LeftButton); }, "Stopped", true,
         true, true},
    };
    for (const State& state : states) {
        state.reach();
        EXPECT_EQ(get(player, "PlaybackStatus").toString(), state.status) << state.name;
        EXPECT_EQ(get(player, "CanPlay").toBool(), state.canPlay) << state.name;
        // CanPause is expected to equal CanPlay in every state, even where nothing is playing.
        EXPECT_EQ(get(player, "CanPause").toBool(), state.canPlay) << state.name;
        EXPECT_EQ(get(player, "CanSeek").toBool(), state.canSeek) << state.name;
        EXPECT_EQ(get(player, "CanGoNext").toBool(), state.canGo) << state.name;
        EXPECT_EQ(get(player, "CanGoPrevious").toBool(), state.canGo) << state.name;
        EXPECT_TRUE(get(player, "CanControl").toBool()) << state.name;
    }
    // With the lowest and highest rate both 1.0, clients are told that the speed cannot be
    // changed.
    for (const char* rate : {"Rate", "MinimumRate", "MaximumRate"})
        EXPECT_EQ(get(player, rate).toDouble(), 1.0) << rate;
}

// An entry queued to play next is what the media keys' Next plays, and what the engine is
// told follows, before the list goes on.
TEST_F(MprisOnTheBus, NextPlaysTheQueuedEntryFirst) {
    playFirstOfThree();
    Player& played = Startup::playerCore().player;
    // Entry 2 is the third file, tone.wav, so a plain step down the list, to tone.mp3, could not
    // be mistaken for it.
    played.queueEntries({2});
    EXPECT_EQ(RecordingEngine::announced().back(), fixture("tone.wav"));
    EXPECT_TRUE(get(player, "CanGoNext").toBool());
    EXPECT_EQ(call(player, "Next").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(actions(), (Strings{"Zamknij()", "Laduj(" + fixture("tone.wav") + ")", "Play()"}));
    EXPECT_TRUE(played.queue().empty());
    // The list goes on from its current entry, the first.
    RecordingEngine::clearCalls();
    EXPECT_EQ(call(player, "Next").type(), QDBusMessage::ReplyMessage);
    // tone.mp3 is entry 1, after the first. Had the queued entry become the list's place, the list
    // would have gone on from entry 2 instead.
    EXPECT_EQ(actions(), (Strings{"Zamknij()", "Laduj(" + fixture("tone.mp3") + ")", "Play()"}));
}

TEST_F(MprisOnTheBus, LoopStatusAndShuffleAreTheTwoCheckBoxesBothWays) {
    EXPECT_EQ(get(player, "LoopStatus").toString(), "None");
    EXPECT_FALSE(get(player, "Shuffle").toBool());
    QTest::mouseClick(Form1->CheckBox1, Qt::LeftButton);
    QTest::mouseClick(Form1->CheckBox2, Qt::LeftButton);
    EXPECT_EQ(get(player, "LoopStatus").toString(), "Playlist");
    EXPECT_TRUE(get(player, "Shuffle").toBool());

    // From here the bus writes and the window is read, the other way round from above; the
    // player's own flags are checked as well, so the box cannot change alone.
    EXPECT_EQ(set("LoopStatus", "None").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(set("Shuffle", false).type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(Form1->CheckBox1->isChecked());
    EXPECT_FALSE(Form1->CheckBox2->isChecked());
    EXPECT_FALSE(Startup::playerCore().player.repeat());
    EXPECT_FALSE(Startup::playerCore().player.random());

    // A repeat of one entry shows on the repeat box, checked and saying so; a click on the
    // box ends it.
    EXPECT_EQ(set("LoopStatus", "Track").type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(Form1->CheckBox1->isChecked());
    EXPECT_TRUE(Form1->CheckBox1->toolTip().contains(QString::fromUtf8("bieżący utwór")));
    // The box is checked though the list's repeat is off: repeating one entry is a state of its
    // own that only borrows the box.
    EXPECT_FALSE(Startup::playerCore().player.repeat());
    EXPECT_EQ(get(player, "LoopStatus").toString(), "Track");
    QTest::mouseClick(Form1->CheckBox1, Qt::LeftButton);
    EXPECT_FALSE(Form1->CheckBox1->isChecked());
    EXPECT_EQ(get(player, "LoopStatus").toString(), "None");
    EXPECT_TRUE(Form1->CheckBox1->toolTip().isEmpty());

    set("LoopStatus", "Playlist");
    EXPECT_TRUE(Form1->CheckBox1->isChecked());
    // On top of the list's repeat, which comes back when it ends.
    EXPECT_EQ(set("LoopStatus", "Track").type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(Form1->CheckBox1->isChecked());
    EXPECT_TRUE(Startup::playerCore().player.repeatOne());
    EXPECT_EQ(get(player, "LoopStatus").toString(), "Track");
    set("LoopStatus", "Playlist");
    // Asking for the list's repeat ends the repeat of one entry; the two are never reported
    // together.
    EXPECT_FALSE(Startup::playerCore().player.repeatOne());
    EXPECT_EQ(get(player, "LoopStatus").toString(), "Playlist");
    set("Shuffle", true);
    EXPECT_TRUE(Form1->CheckBox2->isChecked());
}

TEST_F(MprisOnTheBus, VolumeIsThePlayersVolumeFromZeroToOne) {
    EXPECT_EQ(get(player, "Volume").toDouble(), 1.0);
    Form1->TrackBar2->SetPosition(5);
    // The bar has ten steps over the engine's 0 to 1000, so position 5 is 500 for the engine and
    // 0.5 on the bus.
    EXPECT_EQ(get(player, "Volume").toDouble(), 0.5);

    // On the volume bar's steps, so that the bar, which follows the volume, has nothing to
    // round; beyond the ends, held to them.
    const std::pair<double, int> cases[] = {{0.3, 300}, {1.7, 1000}, {-0.5, 0}, {0.8, 800}};
    // For 0.3 the engine gets 300, the bar stands at 300 / 100 = 3 and the bus reads 300 / 1000 =
    // 0.3. For 1.7 the volume is held to 1000, so 10 on the bar and 1.0 read back.
    for (const auto& [volume, engine] : cases) {
        RecordingEngine::clearCalls();
        EXPECT_EQ(set("Volume", volume).type(), QDBusMessage::ReplyMessage);
        // The bar following the volume may tell the engine once more, never anything else.
        ASSERT_FALSE(calls().empty()) << volume;
        for (const std::string& call : calls())
            EXPECT_EQ(call, "Glosnosc(" + std::to_string(engine) + ")") << volume;
        EXPECT_EQ(Startup::playerCore().player.volume(), engine);
        EXPECT_EQ(Form1->TrackBar2->Position(), engine / 100);
        EXPECT_DOUBLE_EQ(get(player, "Volume").toDouble(), engine / 1000.0);
    }
}

TEST_F(MprisOnTheBus, MetadataDescribesThePlayingEntry) {
    // Before anything is played the map holds the "no track" id alone, with no empty title or zero
    // length beside it.
    EXPECT_EQ(metadata(),
              (QVariantMap{{"mpris:trackid", QVariant::fromValue(MprisPlayer::noTrack())}}));
    playFirstOfThree();
    doubleClickRow(1);
    // Lengths are found after playing has begun; without this wait mpris:length could still be
    // missing.
    waitForLengths();
    const QVariantMap expected{
        {"mpris:trackid", QVariant::fromValue(MprisPlayer::trackId(1))},
        {"xesam:url", QString::fromStdString("file://" + fixture("tone.mp3"))},
        {"xesam:title", "tone.mp3"},
        {"mpris:length", qlonglong{2'000'000}},
    };
    // Compared as a whole, so a key for a tag or cover the file does not have would fail. With no
    // title tag, the file's name stands in for it.
    EXPECT_EQ(metadata(), expected);
    EXPECT_EQ(MprisPlayer::trackId(1).path(), "/io/github/zelwarin/Odtwarzacz/entry/1");
    // Its entry moves up when the one before it leaves the list; the id follows the entry.
    Startup::playerCore().player.removeEntries({0});
    // The playing entry was 1 and is 0 once the entry before it is gone, so clients must be given
    // the new id for the same file.
    EXPECT_EQ(metadata().value("mpris:trackid").value<QDBusObjectPath>(), MprisPlayer::trackId(0));
}

TEST_F(MprisOnTheBus, MetadataCarriesTheTagsAndTheCoverOfATaggedFile) {
    const std::string song = fixture("tone.mp3");
    FileTags tags;
    tags.title = "Wspaniała Łódź";
    tags.artist = "Zespół Żółw";
    tags.album = "Pierwsza";
    // A track number with the album's total after it; only the 3 is expected on the bus, as a
    // number.
    tags.track = "3/12";
    tags.coverInside = true;
    RecordingEngine::setTags(song, tags);
    QImage picture(800, 600, QImage::Format_RGB32); // bigger than a cover is kept
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer into(&png);
    into.open(QIODevice::WriteOnly);
    picture.save(&into, "PNG");
    RecordingEngine::setEmbeddedPicture(song, png.toStdString());

    drop({song});
    doubleClickRow(0);
    waitForLengths();
    // The cover is made ready apart from the rest of the metadata, so its address is waited for
    // before the map is read.
    ASSERT_TRUE(EventLoop::runUntil([&] { return metadata().contains("mpris:artUrl"); }, 30s));
    const QVariantMap data = metadata();
    EXPECT_EQ(data.value("xesam:title"), QString::fromUtf8("Wspaniała Łódź"));
    // MPRIS defines the artist as a list of strings, so even a single artist comes as a list of
    // one.
    EXPECT_EQ(data.value("xesam:artist").toStringList(),
              QStringList{QString::fromUtf8("Zespół Żółw")});
    EXPECT_EQ(data.value("xesam:album"), "Pierwsza");
    EXPECT_EQ(data.value("xesam:trackNumber"), 3);

    // A JPEG in the user's cache folder, scaled down to a few hundred kilobytes at most.
    const QUrl url(data.value("mpris:artUrl").toString());
    ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
    const QString file = url.toLocalFile();
    EXPECT_TRUE(file.startsWith(qEnvironmentVariable("XDG_CACHE_HOME") + "/odtwarzacz/"))
        << file.toStdString();
    const QImage written(file, "JPEG");
    // The longer side is brought to 500 and the proportions kept: 500 / 800 = 0.625, and 600 x
    // 0.625 = 375.
    EXPECT_EQ(written.size(), QSize(500, 375));
    EXPECT_LT(QFileInfo(file).size(), 300 * 1024);
    const QColor middle(written.pixel(250, 180)); // the file's picture: red
    // JPEG does not keep colours exactly, so the middle is only required to be clearly red.
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green() + middle.blue(), 60);
    // The main window shows it too, small.
    EXPECT_FALSE(Form1->coverPicture->isHidden());
    EXPECT_FALSE(Form1->coverPicture->pixmap().isNull());

    // A file without a picture has none, and the cover is gone from both.
    drop({fixture("tone.wav")});
    doubleClickRow(1);
    // The old cover must go once the new entry plays; the wait allows for the time it takes to
    // learn that this file has none.
    ASSERT_TRUE(EventLoop::runUntil([&] { return !metadata().contains("mpris:artUrl"); }, 30s));
    EXPECT_TRUE(Form1->coverPicture->isHidden());
}

TEST_F(MprisOnTheBus, PlaybackStatusSaysPlayingOnlyOnceTheEnginePlays) {
    // The engine still starting: the window shows playing, the desktop is not told so yet.
    RecordingEngine::setPlaying(false);
    playFirstOfThree();
    EXPECT_EQ(get(player, "PlaybackStatus").toString(), "Stopped");
    // Whatever was announced on the way is dropped, so the "Playing" awaited below can only come
    // from the engine's change.
    heard.changes.clear();
    RecordingEngine::setPlaying(true);
    EXPECT_EQ(announcedWith("PlaybackStatus").value("PlaybackStatus"), "Playing");
    EXPECT_EQ(get(player, "PlaybackStatus").toString(), "Playing");
}

TEST_F(MprisOnTheBus, PropertiesChangedCarriesOnlyWhatChanged) {
    QTest::mouseClick(Form1->CheckBox1, Qt::LeftButton);
    // The whole map is compared, so any other property sent along would fail.
    EXPECT_EQ(announcedWith("LoopStatus"), (QVariantMap{{"LoopStatus", "Playlist"}}));
    heard.changes.clear();

    Form1->TrackBar2->SetPosition(5);
    EXPECT_EQ(announcedWith("Volume"), (QVariantMap{{"Volume", 0.5}}));
    heard.changes.clear();

    drop({fixture("long.mp3"), fixture("tone.mp3")});
    doubleClickRow(0);
    // Starting an entry changes several properties at once, so here only the expected ones are
    // looked up, and those that did not change are checked to be absent.
    const QVariantMap playing = announcedWith("PlaybackStatus");
    EXPECT_EQ(playing.value("PlaybackStatus"), "Playing");
    EXPECT_EQ(playing.value("Metadata").toMap().value("xesam:title"), "long.mp3");
    for (const char* unchanged : {"Volume", "LoopStatus", "Shuffle", "Rate", "CanControl"})
        EXPECT_FALSE(playing.contains(unchanged)) << unchanged;
    heard.changes.clear();

    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    const QVariantMap next = announcedWith("Metadata");
    EXPECT_EQ(next.value("Metadata").toMap().value("xesam:title"), "tone.mp3");
    // The player goes from one playing entry to the next, so its status stays "Playing" and must
    // not be announced again.
    EXPECT_FALSE(next.contains("PlaybackStatus"));

    // Position is never announced; clients follow it from Seeked.
    for (const Announcements::Change& change : heard.changes)
        EXPECT_FALSE(change.changed.contains("Position"));
}

TEST_F(MprisOnTheBus, ASecondPlayerOnTheSameBusTakesANameOfItsOwn) {
    // A connection of its own is needed: the bus grants a name to a connection, and on the first
    // player's the same name would count as already held, not as taken.
    Mpris other(Startup::playerCore(), {},
                QDBusConnection::connectToBus(BusForTheProgram::address, "other"));
    EXPECT_TRUE(other.active());
    // The plain name belongs to the player the fixture started, so the second falls back to a
    // longer one, still under the MPRIS prefix by which desktops find players.
    EXPECT_TRUE(other.service().startsWith(service + ".instance"));
    EXPECT_TRUE(client().interface()->isServiceRegistered(other.service()));
}

} // namespace

#include "mpris_tests.moc"
