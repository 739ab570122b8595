// The equalizer's effect: answers the framework's product hooks (initialisation, programs) and the
// host's name and capability queries from the embedded configuration.
#pragma once

#include "eq/gpf/GPFAudioEffectX.h"

namespace GenericPluginFramework {

class TrevkaEQPlugin : public GPFAudioEffectX {
public:
    explicit TrevkaEQPlugin(audioMasterCallback audioMaster);
    ~TrevkaEQPlugin() override;

    bool getEffectName(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 canDo(char* text) override;
    // An effect: hosts file it with the other effects, not under "unknown".
    VstPlugCategory getPlugCategory() override { return kPlugCategEffect; }
    CommonResult Init() override;
    int32_t CreatePresets() override;
    // A copied program gets new parameter objects; its band switches are linked again.
    bool copyProgram(VstInt32 destination) override;
    // Hosts keep and list parameters by name, and the seven bands' parameters share seven names: the
    // host sees each band parameter with its band number in front ("B1 Freq" .. "B7 GainR").
    void GetHostParameterName(GPFParameterBase* parameter, char* text) override;
    // A right level follows its left level and difference, a difference the right level set alone.
    bool GetMovedReading(VstInt32 index, float* value) override;
    int32_t GetFollowingParameters(VstInt32 index, VstInt32* followers) override;
    // Levels and differences within the pair's tolerance are the same.
    bool SameHostValue(VstInt32 index, float a, float b) override;

    // Builds the editor (null: the plug-in has none). Set by the library that links the GUI.
    using EditorFactory = CommonResult (*)(TrevkaEQPlugin* effect);
    static void SetEditorFactory(EditorFactory factory);
};

}  // namespace GenericPluginFramework
