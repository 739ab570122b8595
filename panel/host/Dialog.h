#pragma once
// Base of a dialog run by DialogHost: routes window messages to overridable handlers, the way
// a dialog class of a desktop framework does.
#include "panel/host/DialogHost.h"

namespace panel::host {

class Dialog : public WindowProcedure {
public:
    explicit Dialog(DialogHost& host) : host_(host) { host_.attach(this); }
    ~Dialog() override { host_.attach(nullptr); }
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    intptr_t windowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    int DoModal() { return host_.runModal(); }
    DialogHost& host() { return host_; }

protected:
    virtual bool OnInitDialog() { return true; }
    // A command or control notification; true when handled.
    virtual bool OnCommand(uint16_t id, uint16_t code);
    virtual intptr_t OnNotify(const NmHdr& header, intptr_t lParam) { return 0; }
    virtual void OnSysCommand(uint32_t id, intptr_t lParam) { host_.defaultSysCommand(id); }
    virtual void OnPaint() {}
    virtual void OnDestroy() {}
    virtual void OnTimer(uintptr_t id) {}
    virtual void OnOK() { host_.endDialog(IDOK); }
    virtual void OnCancel() { host_.endDialog(IDCANCEL); }

    DialogHost& host_;
};

}  // namespace panel::host
