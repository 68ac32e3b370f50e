/*
 * Creates the one RecordManager on first use and hands out that same object afterwards.
 */
#include "game/flow/RecordManager.h"

RecordManager& RecordManager::Instance() {
    static RecordManager instance;
    return instance;
}
