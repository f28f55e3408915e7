// Every way an address reaches the player — a drop from the file manager, a line of a playlist
// file, the command line (and with it a second start), MPRIS OpenUri — through the function that
// way really calls, against one table: each address names the same file, or none, on every way.
#include "app/CommandLine.h"
#include "core/formats/PlaylistFile.h"
#include "desktop/MprisPlayer.h"
#include "engine/fake/RecordingEngine.h"
#include "platform/DropTarget.h"
#include "text/FileUri.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// One way in: the path it takes from a text, or nothing when it refuses it. Ways that take only
// addresses refuse a plain name, which has no folder to be taken from there.
struct Way {
    const char* name;
    bool takesNames;
    std::function<std::optional<std::string>(const std::string&)> open;
};

// One text and the one file it names in the folder, if any. In the text, "{}" stands for the
// folder's path as an address writes it.
struct Case {
    std::string text;
    std::optional<std::string> file;
    bool isName = false; // a plain name, not an address
};

// A drag from another program, whose list arrives as the bytes that program sent. (QMimeData's
// own setData would read the list into QUrls and write it out again, mending what a file manager
// may send.)
class FileManagerDrag : public QMimeData {
public:
    explicit FileManagerDrag(QByteArray uriList) : uriList_(std::move(uriList)) {}
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        return format == QStringLiteral("text/uri-list") ? QVariant(uriList_) : QVariant();
    }

private:
    QByteArray uriList_;
};

class WaysIn : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ::mkdir(path("sub").c_str(), 0700);
        // The files the addresses name, and those a wrong reading of them would name: "a.mp3?x"
        // kept whole, "a.mp3" cut at an escaped zero, "sub/c.mp3" behind an escaped slash.
        for (const char* name :
             {"a.mp3", "a b.mp3", "Ł.mp3", "\xFF.mp3", "a?x.mp3", "a#t.mp3", "a.mp3?x", "a.mp3#t",
              "sub/c.mp3", "a%20b.mp3", "a%2.mp3", "a%G1.mp3"})
            make(name);
    }
    void TearDown() override { ::unlink(path("\xFF.mp3").c_str()); }

    std::string root() const { return folder.path().toStdString(); }
    std::string path(const std::string& name) const { return root() + "/" + name; }
    void make(const std::string& name) const {
        ::mkdir(path(name).substr(0, path(name).rfind('/')).c_str(), 0700);
        std::ofstream(path(name)) << "x";
    }

    std::string filledIn(std::string text) const {
        const std::string escapedRoot = FileUri::fromLocalPath(root()).substr(7);
        for (size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}"))
            text.replace(at, 2, escapedRoot);
        return text;
    }

    static std::optional<std::string> single(const std::vector<std::string>& paths) {
        EXPECT_LE(paths.size(), 1u);
        return paths.empty() ? std::nullopt : std::optional(paths.front());
    }

    // What a file manager drops: the list of addresses, as it sends them.
    static std::optional<std::string> drop(const std::string& text) {
        const FileManagerDrag mime(QByteArray::fromStdString(text + "\r\n"));
        return single(DropTarget::localFiles(&mime));
    }

    // A line of a playlist file opened with "Otwórz Playliste" or given on the command line.
    std::optional<std::string> playlistLine(const std::string& format, const std::string& text) {
        const std::string list = path(format == "pls" ? "lista.pls" : "lista.m3u8");
        std::ofstream(list, std::ios::binary)
            << (format == "pls" ? "[playlist]\nFile1=" : "#EXTM3U\n") << text << "\n";
        const PlaylistContents contents = PlaylistFile::load(list);
        EXPECT_EQ(contents.skippedUrls, contents.entries.empty() ? 1u : 0u) << text;
        std::vector<std::string> paths;
        for (const PlaylistEntry& entry : contents.entries)
            paths.push_back(entry.path);
        return single(paths);
    }

    std::optional<std::string> commandLine(const std::string& text) const {
        return single(CommandLine::parse({text}, root()).request.paths);
    }

    static std::optional<std::string> mprisOpenUri(const std::string& text) {
        QString refusal;
        return MprisPlayer::fileToOpen(QString::fromStdString(text), refusal);
    }

    QTemporaryDir folder;
};

TEST_F(WaysIn, EveryWayInTakesAnAddressAsTheSameFileOrRefusesItAlike) {
    const Case cases[] = {
        {"file://{}/a.mp3", "a.mp3"},
        {"FILE://{}/a.mp3", "a.mp3"},
        {"file:{}/a.mp3", "a.mp3"},
        {"File:{}/a.mp3", "a.mp3"},
        {"file://localhost{}/a.mp3", "a.mp3"},
        {"file://LOCALHOST{}/a.mp3", "a.mp3"},
        {"file://{}/a%20b.mp3", "a b.mp3"},
        {"file://{}/%C5%81.mp3", "Ł.mp3"},
        {"file://{}/%FF.mp3", "\xFF.mp3"},
        {"file://{}/a%3Fx.mp3", "a?x.mp3"},
        {"file://{}/a%23t.mp3", "a#t.mp3"},
        {"file://{}/sub/c.mp3", "sub/c.mp3"},
        {"file://{}/sub/../a.mp3", "a.mp3"},
        {"file://{}/./sub//c.mp3", "sub/c.mp3"},
        // A folder is taken whole, walked later as a drop of it is.
        {"file://{}/sub", "sub"},
        {"sub", "sub", true},
        {"file://{}/a%2Fb.mp3", std::nullopt},
        {"file://{}/sub%2Fc.mp3", std::nullopt},
        {"file://{}/a.mp3%00", std::nullopt},
        {"file://{}/a.mp3?x", std::nullopt},
        {"file://{}/a.mp3#t", std::nullopt},
        {"file://{}/a%2.mp3", std::nullopt},
        {"file://{}/a%G1.mp3", std::nullopt},
        {"file://otherhost{}/a.mp3", std::nullopt},
        {"file:a.mp3", std::nullopt},
        {"file:./a.mp3", std::nullopt},
        {"http://localhost{}/a.mp3", std::nullopt},
        {"smb://server{}/a.mp3", std::nullopt},
        {"{}/a.mp3", "a.mp3", true},
        {"a.mp3", "a.mp3", true},
        {"sub/c.mp3", "sub/c.mp3", true},
        {"sub/../a.mp3", "a.mp3", true},
        {"{}/sub/../sub/./c.mp3", "sub/c.mp3", true},
        {"a%20b.mp3", "a%20b.mp3", true},
        {"a?x.mp3", "a?x.mp3", true},
        {"a%2.mp3", "a%2.mp3", true},
    };
    const Way ways[] = {
        {"drop", false, drop},
        {"M3U line", true, [this](const std::string& t) { return playlistLine("m3u", t); }},
        {"PLS line", true, [this](const std::string& t) { return playlistLine("pls", t); }},
        {"command line", true, [this](const std::string& t) { return commandLine(t); }},
        {"MPRIS OpenUri", false, mprisOpenUri},
    };
    RecordingEngine::reset();
    for (const Case& c : cases) {
        const std::string text = filledIn(c.text);
        std::optional<std::string> expected;
        if (c.file)
            expected = path(*c.file);
        for (const Way& way : ways) {
            const bool refused = c.isName && !way.takesNames;
            EXPECT_EQ(way.open(text), refused ? std::nullopt : expected)
                << way.name << ": " << c.text;
        }
    }
    // Telling what an address names opens nothing.
    EXPECT_TRUE(RecordingEngine::calls().empty());
}

} // namespace
