/*
 * Queues each drop as a job holding its own copy of the paths and the count, and answers with the
 * sorted drop.
 */
#include "DropIntake.h"

#include <new>
#include <utility>

void DropIntake::take(std::vector<std::string> paths, std::size_t notLocal) {
    sorts_.run([paths = std::move(paths), notLocal] {
        DroppedFiles::Sorted drop;
        try {
            drop = DroppedFiles::sort(paths);
        } catch (const std::bad_alloc&) {
            // The assignment never happened, so the drop has no parts.
            drop.leftOut.cutShort = true;
        }
        drop.leftOut.notLocal = notLocal;
        return drop;
    });
}
