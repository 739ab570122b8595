// The table that binds parameters to the controls that show them. The key is the parameter
// index, which is also the kit control's tag. Each connection pushes its parameter's value into
// its controls while the parameter's change counter says the change is not yet shown.
#pragma once

#include <cstdint>
#include <vector>

namespace GenericPluginFramework {

class GPFControl;
class GPFParaConnectionList;
class GPFVstEditor;
class GPFVstPreset;

class GPFParaConnection {
public:
    explicit GPFParaConnection(int32_t index) : index(index) {}
    virtual ~GPFParaConnection() = default;

    int32_t SetList(GPFParaConnectionList* l) {
        list = l;
        return 1;
    }
    int32_t GetIndex() const { return index; }
    GPFVstPreset* GetCurrentPreset() const;
    // Appends (no duplicate check); the number of controls.
    int32_t AddControl(GPFControl* control);
    // Removes the first entry of the control; true when there was one.
    bool RemoveControl(GPFControl* control);
    // Pushes a changed parameter into every control and consumes one change mark; 1 when the
    // parameter is still marked afterwards.
    int32_t Update();
    void SetResetValue(float value);
    const std::vector<GPFControl*>& GetControls() const { return controls; }

private:
    int32_t index;
    GPFParaConnectionList* list = nullptr;
    std::vector<GPFControl*> controls;  // not owned
};

class GPFParaConnectionList {
public:
    explicit GPFParaConnectionList(GPFVstEditor* editor) : listEditor(editor) {}
    virtual ~GPFParaConnectionList();
    GPFParaConnectionList(const GPFParaConnectionList&) = delete;
    GPFParaConnectionList& operator=(const GPFParaConnectionList&) = delete;

    static constexpr int32_t kOwnTag = -3;

    GPFVstPreset* GetCurrentPreset() const;
    // Registers the control under index (kOwnTag: its own tag); the number of connections.
    int32_t AddControl(GPFControl* control, int32_t index);
    // Removes the control from the first connection that holds it; the number of connections.
    int32_t RemoveControl(GPFControl* control);
    GPFParaConnection* Find(int32_t index) const;
    // One index: that connection's Update. -1: every connection; when none is still marked, the
    // program's change counter is lowered once more. Runs on the editor's thread only.
    int32_t Update(int32_t index);
    void Clear();
    int32_t GetConnectionCount() const { return int32_t(connections.size()); }
    const std::vector<GPFParaConnection*>& GetConnections() const { return connections; }

protected:
    GPFVstEditor* listEditor;
    std::vector<GPFParaConnection*> connections;  // owned
};

}  // namespace GenericPluginFramework
