// Reference counting of kit objects: a new object holds one reference; forget() drops one and
// deletes the object when none is left.
#pragma once

#include "platform/os/checked.h"

class CReferenceCounter {
public:
    CReferenceCounter() = default;
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;
    virtual ~CReferenceCounter() = default;

    virtual void remember() { ++nbReference; }
    virtual void forget() {
        // One forget() too many would delete the object a second time.
        if (!CHECKED(nbReference > 0)) return;
        if (--nbReference == 0) delete this;
    }
    long getNbReference() const { return nbReference; }

private:
    long nbReference = 1;
};
