/*
 * Turns the program's arguments into a Result, which either lets the player start with files and
 * choices or ends it with a text and an exit code. parse sorts the arguments in one pass into
 * options, an encoding and names, and resolves the names after that pass, so a wrong option or a
 * request for help ends it before a name is looked at. The help is put together from MediaKinds,
 * TextEncoding and KeyboardShortcuts, so their lists are not repeated here.
 */
#include "CommandLine.h"

#include "desktop/LocalFileName.h"
#include "src/KeyboardShortcuts.h"
#include "text/MediaKinds.h"

#include <QStringList>

#include <array>
#include <utility>

std::string CommandLine::helpText() {
    return "Użycie: odtwarzacz [OPCJA...] [PLIK...]\n"
           "Odtwarza dźwięk " +
           MediaKinds::names(MediaKinds::Group::Audio, " i ") + ",\nfilmy " +
           MediaKinds::names(MediaKinds::Group::Video, " i ") + " oraz playlisty (" +
           MediaKinds::names(MediaKinds::Group::Playlists, ", ") +
           ").\n"
           "\n"
           "Podane pliki trafiają na koniec listy odtwarzania, a pierwszy z nich zaczyna grać.\n"
           "Gdy odtwarzacz już działa, pliki dostaje działające okno; nowe się nie otwiera.\n"
           "Pliki można też podać jako adresy file://, a folder dodaje swoje pliki i pliki\n"
           "swoich podfolderów.\n"
           "\n"
           "Opcje:\n"
           "  -d, --dodaj, --enqueue    tylko dodaje pliki do listy; to, co gra, gra dalej\n"
           "  --pusta-lista, --empty    zaczyna z pustą listą; zapisana lista zostaje nietknięta\n"
           "  --bez-wznawiania, --no-resume  pliki dłuższe niż 10 minut zaczynają się od początku, "
           "a nie tam, gdzie je zostawiono; wybór zostaje na kolejne uruchomienia\n"
           "  --kodowanie=NAZWA, --encoding=NAZWA  czyta 8-bitowy tekst tagów (ID3v1 i podobnych) "
           "w tym kodowaniu: " +
           encodingNames() +
           " (auto wybiera samo); wybór zostaje na kolejne uruchomienia\n"
           "  -h, --pomoc, --help       pokazuje tę pomoc i kończy\n"
           "  -v, --wersja, --version   pokazuje wersję programu i kończy\n"
           "  --                        dalej są już tylko nazwy plików\n"
           "\n"
           "Klawisze w oknach odtwarzacza:\n" +
           keysText();
}

std::string CommandLine::keysText() {
    std::string lines;
    // split keeps empty parts, so an empty line in the summary comes out as a line of two spaces.
    for (const QString& line : KeyboardShortcuts::summary().split(QLatin1Char('\n')))
        lines += "  " + line.toStdString() + "\n";
    return lines;
}

std::string CommandLine::encodingNames() {
    std::string names;
    for (const TextEncoding::Encoding encoding : TextEncoding::everyEncoding)
        names += (names.empty() ? "" : ", ") + std::string(TextEncoding::nameOf(encoding));
    return names;
}

std::string CommandLine::versionText() {
    return std::string("Odtwarzacz ") + ODTWARZACZ_VERSION + "\n";
}

CommandLine::Option CommandLine::option(const std::string& argument) {
    // The size is written out and has to grow with the table. Set too high, it would leave null
    // names at the end, and comparing a std::string with a null pointer is undefined.
    static const std::array<std::pair<const char*, Option>, 14> known = {{
        {"-h", Option::Help},
        {"--pomoc", Option::Help},
        {"--help", Option::Help},
        {"-v", Option::Version},
        {"--wersja", Option::Version},
        {"--version", Option::Version},
        {"-d", Option::Enqueue},
        {"--dodaj", Option::Enqueue},
        {"--enqueue", Option::Enqueue},
        {"--pusta-lista", Option::EmptyList},
        {"--empty", Option::EmptyList},
        {"--bez-wznawiania", Option::NoResume},
        {"--no-resume", Option::NoResume},
        {"--", Option::EndOfOptions},
    }};
    for (const auto& [name, kind] : known) {
        if (argument == name)
            return kind;
    }
    // The whole argument has to match, so joined letters such as "-dh" or a value as in
    // "--empty=1" end here.
    return Option::Unknown;
}

CommandLine::Result CommandLine::parse(const std::vector<std::string>& arguments,
                                       const std::string& folder) {
    Result result;
    std::vector<std::string> names;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // "-" alone is a name, as most programs take it.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            // An empty argument is a name too; its size is tested before its first character is
            // read. After "--" even "-d" or a second "--" lands here.
            names.push_back(argument);
            continue;
        }
        // Has to come before option(), whose table lacks the encoding options and would call them
        // unknown.
        if (takeEncoding(result, argument)) {
            // Names have not been resolved yet, so a complaint here can only be about this
            // encoding.
            if (!result.errors.empty())
                return {false, wrongUsage, {}, result.errors, {}, false};
            continue;
        }
        switch (option(argument)) {
        case Option::Help:
            // The first argument that ends the parse wins: "-d --help --foo" prints the help,
            // while "--foo --help" complains about --foo. The fresh Result drops the choices taken
            // so far.
            return {false, 0, helpText(), {}, {}, false};
        case Option::Version:
            return {false, 0, versionText(), {}, {}, false};
        case Option::Enqueue:
            result.request.enqueue = true;
            break;
        case Option::EmptyList:
            result.emptyList = true;
            break;
        case Option::NoResume:
            result.request.noResume = true;
            break;
        case Option::EndOfOptions:
            optionsEnded = true;
            break;
        case Option::Unknown:
            return {
                false,
                wrongUsage,
                {},
                "odtwarzacz: nieznana opcja „" + argument + "”\nOpcje zna „odtwarzacz --pomoc”.\n",
                {},
                false};
        }
    }
    // Names are looked at only once the options are known to be right.
    for (const std::string& name : names)
        addName(result, name, folder);
    // With three names of which one resolves, the player starts and errors holds two complaints.
    // With none resolved it ends with nothingTaken. No names at all is an ordinary start.
    if (!names.empty() && result.request.paths.empty()) {
        result.start = false;
        result.exitCode = nothingTaken;
    }
    return result;
}

bool CommandLine::takeEncoding(Result& result, const std::string& argument) {
    for (const std::string_view option : {"--kodowanie=", "--encoding="}) {
        // The equals sign belongs to the option, so "--encoding" with its value in the next
        // argument is not matched and parse reports it as unknown.
        if (!argument.starts_with(option))
            continue;
        const std::string name = argument.substr(option.size());
        // When the option is given twice, the later known name replaces the earlier one.
        if (const auto encoding = TextEncoding::encodingNamed(name))
            result.request.tagEncoding = encoding;
        else
            result.errors =
                "odtwarzacz: nieznane kodowanie „" + name + "”; znam: " + encodingNames() + ".\n";
        return true;
    }
    return false;
}

void CommandLine::addName(Result& result, const std::string& name, const std::string& folder) {
    // A refused name only adds its line to errors; the others still go into paths, in the order
    // they were given.
    const LocalFileName::Resolved resolved = LocalFileName::resolve(name, folder);
    if (resolved.ok())
        result.request.paths.push_back(resolved.path);
    else
        result.errors += "odtwarzacz: „" + name + "”: " + resolved.complaint + " – pomijam.\n";
}
