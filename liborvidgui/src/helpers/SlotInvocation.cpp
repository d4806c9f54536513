/*
 * Calls an object's slot by name, without arguments, provided the object has it.
 */
#include "liborvidgui/helpers/SlotInvocation.h"

#include <QMetaObject>
#include <QObject>

namespace Vostra::LibOrvidGui {

bool hasSlot(QObject* object, const char* signature)
{
    if (object == nullptr) {
        return false;
    }
    // Normalising removes needless spaces, so "run( int )" finds "run(int)".
    return object->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(signature).constData()) >= 0;
}

void invokeIfSlotExists(QObject* object, const char* method, const char* signature)
{
    if (hasSlot(object, signature)) {
        QMetaObject::invokeMethod(object, method, Qt::AutoConnection);
    }
}

} // namespace Vostra::LibOrvidGui
