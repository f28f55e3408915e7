// Whole files on the disk: what a save does to the file it replaces, and what the user reads
// when it cannot. The permission cases run as an ordinary user: as "nobody" in a child process
// when the tests run as root, since root may write anything.
#include "files/DiskFile.h"
#include "files/FileError.h"
#include "files/StaleTemporaries.h"
#include "files/TemporaryFile.h"
#include "files/TemporaryName.h"
#include "messages/Messages.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFolder.h"
#include "text/ErrnoText.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

using Strings = std::vector<std::string>;

namespace {

// Given as numbers because chown, setgid and setuid take numbers; no account has to be looked up
// by name.
constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

// Walks the text a character at a time: the lead byte gives the length, and each byte after it
// must have the form 10xxxxxx. Empty text passes.
bool isUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // For "ł", bytes C5 82, 0xC5 >> 5 is 6, so the length is 2. Whatever matches no shorter
        // form counts as 4 here, and the next check refuses the leads that cannot start a
        // character.
        const size_t length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : 4;
        // A character cut off at the end of the text fails here, before the loop below could read
        // past the end.
        if (lead >= 0xF8 || (lead >= 0x80 && lead < 0xC0) || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Empty when the action went through, otherwise the text the user would read.
std::string outcome(const std::function<void()>& action) {
    try {
        action();
        return "";
    } catch (const FileError& error) {
        // Goes through Messages, so the tests compare the words shown to the user and not an error
        // number. Exceptions other than FileError pass through.
        return Messages::fileError(error).toStdString();
    }
}

// The action's outcome as an ordinary user; nothing when no ordinary user can be had.
std::optional<std::string> asOrdinaryUser(const std::function<void()>& action) {
    if (::geteuid() != 0)
        return outcome(action);
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    // Root's rights, once given up with setuid, cannot be taken back, so a child gives them up and
    // the test itself stays root. The outcome comes back through the pipe.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The groups go first, since after setuid the process may no longer change them. Clearing
        // the supplementary groups keeps root's from granting access that an ordinary user lacks.
        // Status 3 tells the parent that the change of user failed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(nobody) != 0)
            ::_exit(3);
        const std::string text = outcome(action);
        const bool sent =
            ::write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(sent ? 0 : 4);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[512];
    // Reading ends when no write end of the pipe is open any more, which is why the parent has
    // closed its own copy first.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 3)
        return std::nullopt;
    return text;
}

// Uses lstat, so a symbolic link is described itself and not the file it leads to; the link test
// relies on that.
struct stat statOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Sets access and modification time a minute back, which is past the grace period that a save
// gives to young temporary files. A link's own times would change, not its target's.
void makeOld(const std::string& path) {
    const timespec times[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

TEST(ErrnoText, NoErrorNumberFallsBackToTheSystemsEnglishText) {
    // The range runs past the last number Linux defines, so numbers without a meaning must get a
    // Polish text too.
    for (int error = 1; error < 200; ++error) {
        const std::string text = ErrnoText::polish(error);
        EXPECT_FALSE(text.empty()) << error;
        EXPECT_NE(text, std::strerror(error)) << error;
        EXPECT_TRUE(isUtf8(text)) << error;
    }
    EXPECT_EQ(ErrnoText::polish(ENAMETOOLONG), "nazwa pliku jest za długa");
    EXPECT_EQ(ErrnoText::polish(4321), "błąd systemu nr 4321");
}

TEST(ErrnoText, AFailedSaveOfATooLongNameSaysSoInPolish) {
    try {
        // The name is 304 bytes long, over the usual limit of 255 for one name, while the whole
        // path stays far below the limit for paths.
        DiskFile::replace("/tmp/" + std::string(300, 'x') + ".pls", "x");
        FAIL() << "saved";
    } catch (const FileError& error) {
        EXPECT_EQ(Messages::fileError(error), QString::fromUtf8("nazwa pliku jest za długa"));
        EXPECT_EQ(error.code(), ENAMETOOLONG);
    }
}

// A folder that the ordinary user may write in.
struct Saves : ::testing::Test {
    TestFolder folder;
    void SetUp() override {
        // The child that saves as nobody must be able to create files here, and a folder made by
        // root would belong to root.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(folder.root().c_str(), nobody, nogroup), 0);
        }
    }
    std::string path(const std::string& name) const { return folder.path(name); }
    // A failed assertion returns from this helper and not from the test, which goes on but counts
    // as failed.
    void ownedBy(const std::string& name, uid_t user, gid_t group, mode_t mode) const {
        ASSERT_EQ(::chown(path(name).c_str(), user, group), 0);
        ASSERT_EQ(::chmod(path(name).c_str(), mode), 0);
    }
    std::optional<std::string> saveAsOrdinaryUser(const std::string& name,
                                                  const std::string& bytes) const {
        const std::string target = path(name);
        return asOrdinaryUser([&] { DiskFile::replace(target, bytes); });
    }
};

TEST_F(Saves, AReadOnlyFileOfTheUsersOwnIsRefusedAndLeftAsItWas) {
    folder.write("lista.pls", "/stara.mp3\r\n");
    if (::geteuid() == 0)
        ownedBy("lista.pls", nobody, nogroup, 0444);
    else
        ::chmod(path("lista.pls").c_str(), 0444);
    // The folder is writable, and a rename needs no more than that, so the refusal has to come
    // from looking at the file's own permissions.
    const auto result = saveAsOrdinaryUser("lista.pls", "/nowa.mp3\r\n");
    if (!result)
        GTEST_SKIP() << "no ordinary user to run as (root could not become nobody)";
    EXPECT_EQ(*result, "plik jest tylko do odczytu");
    EXPECT_EQ(folder.read("lista.pls"), "/stara.mp3\r\n");
    EXPECT_EQ(statOf(path("lista.pls")).st_mode & 07777, 0444u);
    EXPECT_EQ(folder.names(), Strings{"lista.pls"});
}

TEST_F(Saves, AnotherUsersFileIsRefusedOrWrittenKeepingItsOwnerAsItsPermissionsSay) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    struct Case {
        mode_t mode;
        std::string result;
        std::string contents;
    };
    const Case cases[] = {
        {0644, "brak uprawnień do zapisu tego pliku", "/stara.mp3\r\n"},
        {0666, "", "/nowa.mp3\r\n"}, // others may write it: the owner stays root
    };
    // With 0666 the new contents must arrive while the owner stays root. An ordinary user cannot
    // give a new file to root, so replacing the file by a rename would show up in st_uid.
    for (const Case& c : cases) {
        folder.write("wspolna.pls", "/stara.mp3\r\n");
        ownedBy("wspolna.pls", 0, 0, c.mode);
        const auto result = saveAsOrdinaryUser("wspolna.pls", "/nowa.mp3\r\n");
        ASSERT_TRUE(result) << "root could not become nobody";
        EXPECT_EQ(*result, c.result) << std::oct << c.mode;
        EXPECT_EQ(folder.read("wspolna.pls"), c.contents);
        const struct stat info = statOf(path("wspolna.pls"));
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(info.st_gid, 0u);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(folder.names(), Strings{"wspolna.pls"});
    }
}

TEST_F(Saves, OwnerGroupAndPermissionsOfTheReplacedFileStay) {
    // The old text is longer than the new one, so a write that left the old tail behind would
    // show.
    folder.write("lista.pls", "stara zawartość, dłuższa niż nowa\r\n");
    // As root the file is given to nobody, so a replacement left as root's own would fail the
    // owner check below.
    const bool root = ::geteuid() == 0;
    if (root)
        ownedBy("lista.pls", nobody, nogroup, 0640);
    else
        ::chmod(path("lista.pls").c_str(), 0640);
    const struct stat before = statOf(path("lista.pls"));
    DiskFile::replace(path("lista.pls"), "/a.mp3\r\n");
    const struct stat after = statOf(path("lista.pls"));
    EXPECT_EQ(folder.read("lista.pls"), "/a.mp3\r\n");
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_nlink, 1u);
}

TEST_F(Saves, SymbolicLinksAreWrittenThroughEvenDanglingOnes) {
    ::mkdir(path("pod").c_str(), 0755);
    folder.write("cel.pls", "/stara.mp3\r\n");
    ::symlink("cel.pls", path("posredni").c_str());
    ::symlink("../posredni", path("pod/skrot.pls").c_str()); // a chain, relative to each link
    ::symlink("nowy.pls", path("wiszacy.pls").c_str());      // names a file not there yet
    // pod/skrot.pls leads to ../posredni, read from pod, and that leads to cel.pls, read from the
    // top folder. Resolving either link from the wrong folder would miss the target.
    DiskFile::replace(path("pod/skrot.pls"), "/a.mp3\r\n");
    DiskFile::replace(path("wiszacy.pls"), "/b.mp3\r\n");
    EXPECT_EQ(folder.read("cel.pls"), "/a.mp3\r\n");
    EXPECT_EQ(folder.read("nowy.pls"), "/b.mp3\r\n");
    // A rename onto the link's own name would have turned the link into a plain file.
    EXPECT_TRUE(S_ISLNK(statOf(path("pod/skrot.pls")).st_mode));
    EXPECT_TRUE(S_ISLNK(statOf(path("posredni")).st_mode));
    EXPECT_TRUE(S_ISLNK(statOf(path("wiszacy.pls")).st_mode));
    EXPECT_EQ(folder.names(), (Strings{"cel.pls", "nowy.pls", "pod", "posredni", "wiszacy.pls"}));

    ::symlink("petla2", path("petla1").c_str());
    ::symlink("petla1", path("petla2").c_str());
    EXPECT_EQ(outcome([&] { DiskFile::replace(path("petla1"), "x"); }),
              "za dużo dowiązań symbolicznych po drodze (może zapętlonych)");
}

TEST_F(Saves, EveryHardLinkNamesTheNewContents) {
    folder.write("lista.pls", "/stara.mp3\r\n");
    ASSERT_EQ(::link(path("lista.pls").c_str(), path("kopia.pls").c_str()), 0);
    ::symlink("kopia.pls", path("skrot.pls").c_str());
    // A rename would give lista.pls a new inode and leave kopia.pls with the old contents, so both
    // names can agree only if the shared file itself is written.
    DiskFile::replace(path("lista.pls"), "/a.mp3\r\n/b.mp3\r\n");
    EXPECT_EQ(folder.read("kopia.pls"), "/a.mp3\r\n/b.mp3\r\n");
    // From 16 bytes to 8: without cutting the file, "/b.mp3" would still stand at its end.
    DiskFile::replace(path("skrot.pls"), "/c.mp3\r\n"); // shorter than before
    EXPECT_EQ(folder.read("lista.pls"), "/c.mp3\r\n");
    EXPECT_EQ(statOf(path("lista.pls")).st_ino, statOf(path("kopia.pls")).st_ino);
    EXPECT_EQ(statOf(path("lista.pls")).st_nlink, 2u);
    EXPECT_EQ(folder.names(), (Strings{"kopia.pls", "lista.pls", "skrot.pls"}));
}

TEST_F(Saves, AFailedWriteInPlacePutsTheOldContentsBack) {
    const std::string old = "/stara.mp3\r\n";
    folder.write("lista.pls", old);
    ::link(path("lista.pls").c_str(), path("kopia.pls").c_str());

    // A file-size limit makes the write itself fail, as a full disk does.
    std::string result;
    {
        // The second hard link forces a write in place. The limit of 64 bytes stops the 1000 new
        // ones, yet leaves room to put the 12 old ones back.
        const FileSizeLimit full(64);
        result = outcome([&] { DiskFile::replace(path("lista.pls"), std::string(1000, 'x')); });
    }

    EXPECT_EQ(result, "plik byłby za duży");
    EXPECT_EQ(folder.read("kopia.pls"), old);
    EXPECT_EQ(folder.names(), (Strings{"kopia.pls", "lista.pls"}));
}

TEST(TemporaryName, AlwaysFitsTheLongestNameAndSaysWhoseItIs) {
    const std::string unique = "Ab12Cd";
    // The long form adds 1 + 12 + 6 = 19 characters to the target's name: 236 gives exactly 255,
    // while 237 would give 256 and falls back to the short form, which is 16 characters whatever
    // the target.
    const std::pair<std::string, std::string> cases[] = {
        {"lista.pls", ".lista.pls.odtwarzacz-Ab12Cd"},
        {std::string(236, 'n'), "." + std::string(236, 'n') + ".odtwarzacz-Ab12Cd"},
        {std::string(237, 'n'), ".odtw-Ab12Cd.tmp"},
        {std::string(255, 'n'), ".odtw-Ab12Cd.tmp"},
    };
    for (const auto& [target, expected] : cases) {
        EXPECT_EQ(TemporaryName::make(target, unique, 255), expected) << target.size();
        EXPECT_TRUE(TemporaryName::isOursFor(expected, target)) << target.size();
    }
    // The long form would need 28 characters here, over the limit of 20.
    EXPECT_EQ(TemporaryName::make("lista.pls", unique, 20), ".odtw-Ab12Cd.tmp");
    EXPECT_EQ(TemporaryName::randomUnique().size(), TemporaryName::uniqueLength);
}

TEST(TemporaryName, OnlyOurOwnShapesAreTakenForOurs) {
    // The short form does not name its target, so it counts as ours for any target; the long form
    // must name lista.pls.
    const std::pair<std::string, bool> cases[] = {
        {".lista.pls.odtwarzacz-Ab12Cd", true},
        {".odtw-Zz0099.tmp", true},
        {".lista.pls.odtwarzacz-Ab12C", false},   // one letter short
        {".lista.pls.odtwarzacz-Ab12Cd7", false}, // one too many
        {".lista.pls.odtwarzacz-Ab1-Cd", false},
        {"lista.pls.odtwarzacz-Ab12Cd", false}, // not hidden
        {".inna.pls.odtwarzacz-Ab12Cd", false}, // another file's
        {".lista.pls", false},
        {"lista.pls", false},
        {".odtw-Zz0099.tmp~", false},
        {".odtw-Zz00.9.tmp", false},
    };
    for (const auto& [name, ours] : cases)
        EXPECT_EQ(TemporaryName::isOursFor(name, "lista.pls"), ours) << name;
}

TEST_F(Saves, TargetsWithTheLongestNamesSave) {
    // 236 is the last length with the long temporary name, 237 the first with the short one, and
    // 255 the longest name allowed. The first save creates the file, the second replaces it.
    for (const size_t length : {1u, 236u, 237u, 248u, 254u, 255u}) {
        const std::string name(length, 'z');
        DiskFile::replace(path(name), "/a.mp3\r\n");
        DiskFile::replace(path(name), "/b.mp3\r\n");
        EXPECT_EQ(folder.read(name), "/b.mp3\r\n") << length;
        EXPECT_EQ(folder.names(), Strings{name}) << length;
        ::unlink(path(name).c_str());
    }
}

TEST_F(Saves, TheNextSaveClearsOnlyOurOwnStaleTemporaryFiles) {
    folder.write("lista.pls", "/stara.mp3\r\n");
    // Left by a save that was killed while it wrote.
    const pid_t killed = ::fork();
    // SIGKILL lets no destructor run, so the temporary file stays behind as after a real kill.
    if (killed == 0) {
        const Descriptor where(::open(folder.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        TemporaryFile file = TemporaryFile::create(where.get(), "lista.pls", 0600);
        ::write(file.fd(), "/pol", 4);
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(killed, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(folder.names().size(), 2u);
    // The dot sorts before "l", so the leftover comes first and lista.pls second.
    const std::string leftover = folder.names().front();
    makeOld(path(leftover));

    // In order: another target's file, a unique part with a dot in it, a young file, and a name
    // that is not hidden.
    const Strings kept = {".inna.pls.odtwarzacz-Ab12Cd", ".lista.pls.odtwarzacz-Ab1.Cd",
                          ".lista.pls.odtwarzacz-Swiezy", "lista.pls.odtwarzacz-Ab12Cd"};
    for (const std::string& name : kept)
        folder.write(name, "x");
    for (const std::string& name : {kept[0], kept[1], kept[3]})
        makeOld(path(name)); // kept[2] is young: its writer may not have locked it yet
    folder.write(".odtw-Ab12Cd.tmp", "x"); // a long-named target's, in the same folder
    makeOld(path(".odtw-Ab12Cd.tmp"));

    // A save that is writing right now, for longer than the grace period.
    const Descriptor where(::open(folder.root().c_str(), O_RDONLY | O_DIRECTORY));
    // Its name fits and its age is past the grace period, but the writer still has it open during
    // the save below, so it must stay.
    TemporaryFile writing = TemporaryFile::create(where.get(), "lista.pls", 0600);
    makeOld(path(writing.name()));
    writing.keep();

    DiskFile::replace(path("lista.pls"), "/nowa.mp3\r\n");
    // Gone must be the killed save's leftover and the old .odtw-Ab12Cd.tmp; everything else stays.
    Strings expected = kept;
    expected.push_back(writing.name());
    expected.push_back("lista.pls");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.names(), expected);
    EXPECT_EQ(folder.read("lista.pls"), "/nowa.mp3\r\n");
}

TEST_F(Saves, AnotherUsersLeftoverStays) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    folder.write(".lista.pls.odtwarzacz-Ab12Cd", "x");
    ownedBy(".lista.pls.odtwarzacz-Ab12Cd", nobody, nogroup, 0600);
    makeOld(path(".lista.pls.odtwarzacz-Ab12Cd"));
    // Root could delete the leftover, and its name and age both fit, so its owner is the one thing
    // that keeps it.
    DiskFile::replace(path("lista.pls"), "/a.mp3\r\n");
    EXPECT_EQ(folder.names(), (Strings{".lista.pls.odtwarzacz-Ab12Cd", "lista.pls"}));
}

} // namespace
