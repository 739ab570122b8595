/*
 * Carries parameter changes to the controls that show them. The list finds or makes one connection
 * per parameter index, and each connection holds the controls entered under that index. An update
 * walks from the list to the connections, which look up their parameter in the current preset
 * through the list and editor, so a connection needs its list set before it can update anything.
 */
#include "eq/gpf/gui/GPFParaConnection.h"

#include "eq/gpf/GPFVstPreset.h"
#include "eq/gpf/gui/GPFControl.h"
#include "eq/gpf/gui/GPFVstEditor.h"

#include <algorithm>
#include <new>

namespace GenericPluginFramework {

GPFVstPreset* GPFParaConnection::GetCurrentPreset() const {
    return list ? list->GetCurrentPreset() : nullptr;
}

int32_t GPFParaConnection::AddControl(GPFControl* control) {
    controls.push_back(control);
    return int32_t(controls.size());
}

bool GPFParaConnection::RemoveControl(GPFControl* control) {
    auto found = std::find(controls.begin(), controls.end(), control);
    if (found == controls.end()) return false;
    controls.erase(found);
    return true;
}

// With two marks pending, the first call pushes the value, lowers the counter to 1 and returns 1;
// the second pushes again and returns 0. The mark is consumed even when no controls are left.
// UpdateFromParameter must not add or remove controls of this connection, as the loop is walking
// that vector.
int32_t GPFParaConnection::Update() {
    GPFVstPreset* program = GetCurrentPreset();
    if (!program) return 0;
    GPFParameterBase* parameter = program->GetParameter(index);
    if (!parameter || parameter->GetChanged() == 0) return 0;
    for (GPFControl* control : controls) control->UpdateFromParameter(parameter);
    parameter->SetChanged(false);
    return parameter->GetChanged() != 0 ? 1 : 0;
}

void GPFParaConnection::SetResetValue(float value) {
    for (GPFControl* control : controls) control->SetResetValue(value, index);
}

// ---------------------------------------------------------------------------------------------

GPFParaConnectionList::~GPFParaConnectionList() {
    Clear();
}

GPFVstPreset* GPFParaConnectionList::GetCurrentPreset() const {
    GPFAudioEffectX* effect = listEditor ? listEditor->GetFrameworkEffect() : nullptr;
    return effect ? effect->GetCurrentPreset() : nullptr;
}

// The result counts connections, not controls, so it rises only when an index is new. A null
// control, or one without a kit control, leaves the table unchanged.
int32_t GPFParaConnectionList::AddControl(GPFControl* control, int32_t index) {
    if (!control || !control->GetControl()) return int32_t(connections.size());
    if (index == kOwnTag) index = int32_t(control->GetControl()->getTag());
    GPFParaConnection* connection = Find(index);
    if (!connection) {
        connection = new (std::nothrow) GPFParaConnection(index);
        if (!connection) return int32_t(connections.size());
        connections.push_back(connection);
    }
    connection->AddControl(control);
    connection->SetList(this);
    return int32_t(connections.size());
}

// Takes out one entry per call, so a control registered under three indices needs three calls. A
// connection that becomes empty stays in the table.
int32_t GPFParaConnectionList::RemoveControl(GPFControl* control) {
    for (GPFParaConnection* connection : connections)
        if (connection->RemoveControl(control)) break;
    return int32_t(connections.size());
}

GPFParaConnection* GPFParaConnectionList::Find(int32_t index) const {
    for (GPFParaConnection* connection : connections)
        if (connection->GetIndex() == index) return connection;
    return nullptr;
}

int32_t GPFParaConnectionList::Update(int32_t index) {
    if (index != -1) {
        GPFParaConnection* connection = Find(index);
        return connection ? connection->Update() : 0;
    }
    bool stillMarked = false;
    // There is no early exit: each connection must push its change even after one has reported a
    // remaining mark.
    for (GPFParaConnection* connection : connections)
        if (connection->Update() == 1) stillMarked = true;
    if (!stillMarked)
        if (GPFVstPreset* program = GetCurrentPreset()) program->UnmarkChanged();
    return -1;
}

void GPFParaConnectionList::Clear() {
    // The table is already empty while the connections are being deleted. The controls themselves
    // are not deleted, as connections do not own them.
    std::vector<GPFParaConnection*> old;
    old.swap(connections);
    for (GPFParaConnection* connection : old) delete connection;
}

}  // namespace GenericPluginFramework
