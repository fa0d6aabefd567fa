/*
 * Caps the pool first, then an empty task starts its thread.
 */
#include "platform/paintthread.h"

#include <QThreadPool>

namespace platform {

void startpaintthread() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->start([] {});
}

}  // namespace platform
