/*
 * Answers the desktop's questions about the player from AppIdentity and MediaKinds, and passes its
 * two requests on to the callbacks given at construction.
 */
#include "MprisRoot.h"

#include "platform/AppIdentity.h"
#include "text/MediaKinds.h"

MprisRoot::MprisRoot(QObject* object, WindowActions actions)
    : QDBusAbstractAdaptor(object), actions_(std::move(actions)) {}

QString MprisRoot::identity() const {
    return QString::fromUtf8(AppIdentity::name);
}

QString MprisRoot::desktopEntry() const {
    return QString::fromUtf8(AppIdentity::desktopId);
}

QStringList MprisRoot::supportedMimeTypes() const {
    QStringList types;
    for (const std::string_view type : MediaKinds::mimeTypes())
        types << QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size()));
    return types;
}

void MprisRoot::Raise() {
    // An unset callback is passed over, since calling an empty std::function throws.
    if (actions_.raise)
        actions_.raise();
}

void MprisRoot::Quit() {
    if (actions_.quit)
        actions_.quit();
}
