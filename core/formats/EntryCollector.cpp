/*
 * Turns what a format's reader finds into playlist entries, or into counts of what was left out.
 * The results go straight into the caller's PlaylistContents, held by reference, so that object
 * must outlive the collector.
 */
#include "EntryCollector.h"

#include "text/EncodingGuess.h"
#include "text/TextEncoding.h"

bool EntryCollector::skipLongLine(std::string_view line) {
    if (line.size() <= EntryPath::longestLine)
        return false;
    ++contents_.skippedLongLines;
    return true;
}

void EntryCollector::add(std::string_view text, std::optional<std::string_view> title,
                         std::optional<std::int64_t> seconds) {
    text = text.substr(0, text.find('\0'));
    if (text.empty())
        return;
    EntryPath::Result result = EntryPath::resolve(text, rules_);
    switch (result.outcome) {
    case EntryPath::Outcome::NotLocal:
        ++contents_.skippedUrls;
        return;
    case EntryPath::Outcome::TooLong:
        ++contents_.skippedLongLines;
        return;
    case EntryPath::Outcome::Local:
        break;
    }
    PlaylistEntry entry{std::move(result.path), std::nullopt, seconds};
    if (title)
        title = title->substr(0, title->find('\0'));
    // A title that is empty, or empty once cut at its zero byte, leaves the entry without one.
    if (title && !title->empty())
        entry.title = EncodingGuess::readable(*title);
    contents_.entries.push_back(std::move(entry));
}
