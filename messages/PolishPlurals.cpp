#include "PolishPlurals.h"

#include <QTranslator>

#include <climits>

namespace {

struct Catalogue {
    QTranslator translator;
    // Built in as a resource, so it is there unless the build is broken; a missing one leaves
    // the phrases as written.
    Catalogue() { [[maybe_unused]] const bool found = translator.load(QString::fromLatin1(path)); }
    static constexpr const char* path = ":/i18n/odtwarzacz_pl.qm";
};

// Loaded on first use, once, whichever thread asks first.
const QTranslator& catalogue() {
    static const Catalogue loaded;
    return loaded.translator;
}

} // namespace

QString PolishPlurals::counted(const char* phrase, long long n) {
    // The translator takes an int; a count past it is said in the form of the many.
    const int form = n > INT_MAX ? INT_MAX : static_cast<int>(n);
    QString text = catalogue().translate(context, phrase, nullptr, form);
    if (text.isEmpty())
        text = QString::fromUtf8(phrase);
    return text.replace(QLatin1String("%n"), QString::number(n));
}
