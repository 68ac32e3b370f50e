#pragma once
// Least form: a type for the manager's world-record table; the table and its look-ups replace it.

struct WorldRecordData {
    template <class V>
    void Fields(V&) {}
};
