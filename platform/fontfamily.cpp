/*
 * Maps a wanted font family to one that is installed. installedfamily() answers from its table of
 * earlier results, and asks fontconfig through substitutes() only for a family that is not
 * installed.
 */
#include "platform/fontfamily.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QHash>
#include <QSet>

namespace platform {

namespace {

// The families fontconfig puts in the place of `family`, best first, the family itself first.
QStringList substitutes(const QString& family) {
    QStringList found;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return found;
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    if (FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcChar8* value = nullptr;
        // The strings belong to the pattern, so they are copied before it is destroyed.
        for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
            found << QString::fromUtf8(reinterpret_cast<const char*>(value));
    }
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

QString installedfamily(const QString& family) {
    static QHash<QString, QString> known;
    if (const auto it = known.constFind(family); it != known.cend()) return *it;
    // Read once, at the first lookup; a font installed later is not noticed while the program
    // runs.
    static const QSet<QString> installed = [] {
        const QStringList families = QFontDatabase::families();
        return QSet<QString>(families.begin(), families.end());
    }();
    QString chosen = family;
    if (!installed.contains(family)) {
        for (const QString& substitute : substitutes(family)) {
            if (installed.contains(substitute)) {
                chosen = substitute;
                break;
            }
        }
    }
    // Failures are stored too, so a family without a substitute does not query fontconfig again.
    known.insert(family, chosen);
    return chosen;
}

}  // namespace platform
