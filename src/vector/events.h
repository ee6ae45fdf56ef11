// The events around every modifying operation, and the deferred list of
// deletions and flag restorations that wait for the outermost operation to
// end.
#pragma once
#include "vector/records.h"

// Tells the callback; before the change (phase 0) any answer but 1 vetoes
// it. The callback gets a copy of its own, so one event serves both phases.
int VecDocNotify(VectorDocument* doc, VecEvent event);
int VecDocDispatchEvent(VectorDocument* doc, VecEvent* event);

// The before and after events of one document operation, which says once
// where it begins and where it ends:
//     VecEventScope scope(doc, VEC_EVENT_..., flags);
//     scope.event.object = ...;  // what it concerns
//     if (const int veto = scope.Open(); veto != 1) return veto;
//     ... the change ...
//     return scope.Close(result);
// Open sends the before event; any answer but 1 is the callback's veto,
// which the operation returns as it is, having changed nothing. Close sends
// the after event with the operation's result and gives that result back;
// what only the after event carries is set in the event before it.
class VecEventScope {
public:
    VecEventScope(VectorDocument* doc, int code, int flags = 0);
    [[nodiscard]] int Open();
    int Close(int result);

    VecEvent event;  // phase and result are Open's and Close's

private:
    VectorDocument* doc_;
};

int VecDeferredAdd(VectorDocument* doc, const VecObjectHeader* header, int deleteObject, int savedFlags);
int VecDeferredFlush(VectorDocument* doc, int act);
int VecDeferredContains(VectorDocument* doc, const VecObjectHeader* header);
