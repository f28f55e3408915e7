/*
 * Holds one table with a row for each key of the enum: the combinations, how they are written and
 * what they do. keys() reads a row for the actions, and summary() turns the rows into the text of
 * the help box. summary() takes only the written texts and builds no standard key's sequence, so
 * it also works before the application is made.
 */
#include "KeyboardShortcuts.h"

#include <QStringList>

#include <array>
#include <initializer_list>
#include <optional>

namespace {

// The keys as combinations, or as one of the platform's standard keys: a standard key's
// sequence is known only once the application is made, and the texts are needed before it too
// (odtwarzacz --pomoc).
struct Keys {
    Keys(std::initializer_list<QKeyCombination> keys) : combinations(keys) {}
    Keys(QKeySequence::StandardKey key) : standard(key) {}
    QList<QKeyCombination> combinations;
    std::optional<QKeySequence::StandardKey> standard;
};

// The written text is not derived from the keys, so a changed key needs its text changed with it.
struct Described {
    Keys keys;
    const char* written; // as the box shows the keys
    const char* does;    // its %1 the seconds
    int seconds = 0;
};

const std::array<Described, KeyboardShortcuts::KeyCount>& table() {
    // The rows stand in the order of the Key enum, which keys() uses as the index: Next is 7, so
    // the eighth row, Ctrl+N, is its own. A row out of place would give its keys to another
    // action.
    static const std::array<Described, KeyboardShortcuts::KeyCount> described{{
        {Keys{Qt::Key_Space}, "Spacja", "odtwarza lub wstrzymuje"},
        {Keys{Qt::Key_Left}, "←", "przewija o %1 s do tyłu", KeyboardShortcuts::seekSeconds},
        {Keys{Qt::Key_Right}, "→", "przewija o %1 s do przodu", KeyboardShortcuts::seekSeconds},
        {Keys{Qt::SHIFT | Qt::Key_Left}, "Shift+←", "przewija o %1 s do tyłu",
         KeyboardShortcuts::farSeekSeconds},
        {Keys{Qt::SHIFT | Qt::Key_Right}, "Shift+→", "przewija o %1 s do przodu",
         KeyboardShortcuts::farSeekSeconds},
        {Keys{Qt::Key_Up, Qt::Key_Plus}, "↑ lub +",
         "głośniej (na liście ↑ i ↓ przechodzą między pozycjami)"},
        {Keys{Qt::Key_Down, Qt::Key_Minus}, "↓ lub -", "ciszej"},
        {Keys{Qt::CTRL | Qt::Key_N}, "Ctrl+N", "następny utwór"},
        {Keys{Qt::CTRL | Qt::Key_P}, "Ctrl+P", "poprzedni utwór"},
        {Keys{Qt::CTRL | Qt::Key_O}, "Ctrl+O", "otwiera plik"},
        {Keys{Qt::CTRL | Qt::Key_Q}, "Ctrl+Q", "zamyka odtwarzacz"},
        {Keys{Qt::Key_Return, Qt::Key_Enter}, "Enter", "odtwarza zaznaczoną pozycję listy"},
        {Keys(QKeySequence::Delete), "Delete", "usuwa zaznaczone pozycje z listy"},
        {Keys(QKeySequence::SelectAll), "Ctrl+A", "zaznacza wszystkie pozycje listy"},
        {Keys{Qt::Key_F2}, "F2", "zmienia nazwę pozycji"},
        {Keys(QKeySequence::Find), "Ctrl+F",
         "szuka na liście (w oknie odtwarzacza pokazuje listę); Enter odtwarza pierwszą "
         "znalezioną, Esc pokazuje całą listę"},
        {Keys{Qt::Key_Q}, "Q", "odtwarza zaznaczone pozycje jako następne"},
        {Keys{Qt::CTRL | Qt::Key_Z}, "Ctrl+Z", "cofa zmianę listy"},
        {Keys{Qt::CTRL | Qt::SHIFT | Qt::Key_Z}, "Ctrl+Shift+Z", "ponawia cofniętą zmianę"},
    }};
    return described;
}

} // namespace

QList<QKeySequence> KeyboardShortcuts::keys(Key key) {
    const Keys& keys = table().at(static_cast<std::size_t>(key)).keys;
    if (keys.standard)
        return {QKeySequence(*keys.standard)};
    QList<QKeySequence> sequences;
    // Each combination is an alternative, not a step of a chord: VolumeUp gives two sequences, Up
    // and +.
    for (const QKeyCombination combination : keys.combinations)
        sequences << QKeySequence(combination);
    return sequences;
}

QString KeyboardShortcuts::summary() {
    QStringList lines;
    for (const Described& key : table()) {
        // Compared by address, which works because table() returns the same static array each
        // time. The heading goes in before PlayRow, so the playlist window's keys have to stay
        // together from there on.
        if (&key == &table()[PlayRow])
            lines << QString() << QString::fromUtf8("W oknie listy odtwarzania:");
        QString does = QString::fromUtf8(key.does);
        // Rows without seconds have no %1 to fill; SeekFarBack's text becomes "przewija o 30 s do
        // tyłu".
        if (key.seconds > 0)
            does = does.arg(key.seconds);
        lines << QString::fromUtf8(key.written) + QStringLiteral(" – ") + does;
    }
    return lines.join(QLatin1Char('\n'));
}
