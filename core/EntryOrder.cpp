#include "EntryOrder.h"

#include "EntryText.h"
#include "Playlist.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

using Key = EntryOrder::Key;

// Where an entry goes: entries without a rank come after all the others.
struct Rank {
    bool none = true;
    std::int64_t value = 0;
};

const std::string* tagText(const FileTags& tags, Key key) {
    switch (key) {
    case Key::Title:
        return &tags.title;
    case Key::Artist:
        return &tags.artist;
    case Key::Album:
        return &tags.album;
    case Key::Track:
        return &tags.track;
    case Key::Year:
        return &tags.year;
    case Key::Genre:
        return &tags.genre;
    default:
        return nullptr;
    }
}

// What the column shows of the file, as text.
std::string textOf(const std::string& path, const Playlist::File& file, Key key) {
    if (key == Key::Name)
        return EntryText::name(file, path);
    if (key == Key::Path)
        return path;
    const std::string* text = file.tags ? tagText(*file.tags, key) : nullptr;
    return text ? *text : std::string();
}

// The number a track or year tag starts with: "3/12" is 3, "2001-05-03" is 2001.
std::optional<std::int64_t> leadingNumber(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    std::int64_t value = 0;
    std::size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 18; ++at, ++digits)
        value = value * 10 + (text[at] - '0');
    if (digits == 0)
        return std::nullopt;
    return value;
}

// Each distinct file once, with the positions of the entries naming it: a list of 100,000
// entries names far fewer files, and a file's text is collated once.
struct Files {
    std::vector<std::pair<const std::string*, const Playlist::File*>> files;
    std::vector<std::uint32_t> ofEntry;
};

Files distinctFiles(const Playlist& playlist) {
    Files found;
    found.ofEntry.reserve(static_cast<std::size_t>(playlist.size()));
    std::unordered_map<const Playlist::File*, std::uint32_t> index;
    for (int entry = 0; entry < playlist.size(); ++entry) {
        const Playlist::File& file = playlist.file(entry);
        const auto [at, isNew] =
            index.try_emplace(&file, static_cast<std::uint32_t>(found.files.size()));
        if (isNew)
            found.files.emplace_back(&playlist.at(entry), &file);
        found.ofEntry.push_back(at->second);
    }
    return found;
}

// The files' texts ranked by the Polish collation; equal texts share a rank.
std::vector<Rank> collatedRanks(const Files& files, Key key) {
    QCollator collator{QLocale(QLocale::Polish, QLocale::Poland)};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<Rank> ranks(files.files.size());
    std::vector<QCollatorSortKey> keys;
    std::vector<std::uint32_t> texted;
    keys.reserve(files.files.size());
    for (std::uint32_t i = 0; i < files.files.size(); ++i) {
        const std::string text = textOf(*files.files[i].first, *files.files[i].second, key);
        if (text.empty())
            continue;
        keys.push_back(collator.sortKey(QString::fromStdString(text)));
        texted.push_back(i);
    }
    std::vector<std::uint32_t> byText(keys.size());
    std::iota(byText.begin(), byText.end(), 0U);
    std::sort(byText.begin(), byText.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keys[a].compare(keys[b]) < 0; });
    std::int64_t rank = 0;
    for (std::size_t i = 0; i < byText.size(); ++i) {
        if (i > 0 && keys[byText[i - 1]].compare(keys[byText[i]]) != 0)
            ++rank;
        ranks[texted[byText[i]]] = {false, rank};
    }
    return ranks;
}

std::vector<Rank> numberRanks(const Files& files, Key key) {
    std::vector<Rank> ranks(files.files.size());
    for (std::size_t i = 0; i < files.files.size(); ++i) {
        const Playlist::File& file = *files.files[i].second;
        if (key == Key::Length) {
            if (file.state == LengthState::Known)
                ranks[i] = {false, file.seconds};
        } else if (const auto number = leadingNumber(textOf({}, file, key))) {
            ranks[i] = {false, *number};
        }
    }
    return ranks;
}

} // namespace

std::vector<int> EntryOrder::sorted(const Playlist& playlist, Key key, bool descending) {
    const Files files = distinctFiles(playlist);
    const bool numeric = key == Key::Length || key == Key::Track || key == Key::Year;
    const std::vector<Rank> ranks = numeric ? numberRanks(files, key) : collatedRanks(files, key);
    std::vector<int> order(static_cast<std::size_t>(playlist.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Rank& first = ranks[files.ofEntry[static_cast<unsigned>(a)]];
        const Rank& second = ranks[files.ofEntry[static_cast<unsigned>(b)]];
        if (first.none != second.none)
            return second.none;
        return descending ? first.value > second.value : first.value < second.value;
    });
    return order;
}
