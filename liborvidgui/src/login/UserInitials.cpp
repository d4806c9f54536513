/*
 * Derives the short text for a user's button from the full name, or from the user name if the full
 * name has no separator.
 */
#include "liborvidgui/login/UserInitials.h"

#include <QStringList>

namespace Vostra::LibOrvidGui {

QString userInitials(const LibElectronicRecords::User& user)
{
    const QString fullName = QString::fromStdWString(user.fullName);
    // The space is tried first, so "Mary-Ann Lee" gives "ML", not "MA".
    for (const QChar separator : {QChar(' '), QChar('.'), QChar('-')}) {
        const QStringList words = fullName.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
        if (words.size() > 1) {
            return words[0].left(1) + words[1].left(1);
        }
    }
    const QString userName = QString::fromStdWString(user.username);
    return userName.isEmpty() ? QStringLiteral("?") : userName.left(2);
}

} // namespace Vostra::LibOrvidGui
