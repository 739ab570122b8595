#pragma once
// The reverb's VST 2 effect: stands between the host, the engine, the programs, the
// preference store and the editor.
//
// Threads and locks: the host's audio thread enters only through processReplacing and
// process and only ever tries processLock. Every other entry runs on the host's control
// threads; whoever needs both locks takes parameterLock first, then processLock.
// parameterLock also guards the current program and the bank against concurrent changes
// (program switches, chunk loads and automation from different threads).
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "platform/vst2/AudioEffectX.h"
#include "reverb/engine/EarlyReflectionList.h"
#include "reverb/programs/CPreset.h"
#include "reverb/programs/CPresetBank.h"
#include "reverb/programs/ParameterIndex.h"
#include "reverb/shell/EffectEditor.h"
#include "reverb/sync/CriticalSection.h"

class CReverbBase;
class TiXmlElement;

// The commands that the editor (and the autoload) send through Naldor_vst::EditorCommand.
// The file commands take the address of a boost::filesystem::path, never of a std::string
// holding the path text: the effect reads the payload as a path object.
enum EditorCommandType : int {
  kCommandGetReflections = 0,     // EarlyReflectionList, filled in
  kCommandRenamePreset = 1,       // const std::string* new name
  kCommandLoadPreset = 2,         // const boost::filesystem::path* file
  kCommandAutoloadPreset = 3,     // as kCommandLoadPreset, without the Ignore preferences
  kCommandSavePreset = 4,         // const boost::filesystem::path* file
  kCommandGetCutFrequencies = 5,  // float[2]: low cut, high cut in Hz
};

class Naldor_vst : public AudioEffectX {
 public:
  // Builds the editor for a new effect; null while the plug-in has no editor.
  using EditorFactory = Naldor_Reverb::IEffectEditor* (*)(Naldor_vst* effect);

  explicit Naldor_vst(audioMasterCallback audioMaster, EditorFactory editorFactory = nullptr);
  ~Naldor_vst() override;

  // ---- host callbacks ------------------------------------------------------------------------
  void suspend() override;
  void resume() override;
  void setSampleRate(float rate) override;
  void setBlockSize(VstInt32 size) override;
  void processReplacing(float** inputs, float** outputs, VstInt32 frames) override;
  void setParameter(VstInt32 index, float value) override;
  float getParameter(VstInt32 index) override;
  void setParameterAutomated(VstInt32 index, float value) override;
  void setProgram(VstInt32 index) override;
  void setProgramName(char* text) override;
  void getProgramName(char* text) override;
  void getParameterLabel(VstInt32 index, char* text) override;
  void getParameterDisplay(VstInt32 index, char* text) override;
  void getParameterName(VstInt32 index, char* text) override;
  VstInt32 getChunk(void** data, bool isPreset) override;
  VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) override;
  void process(float** inputs, float** outputs, VstInt32 frames) override;
  bool string2parameter(VstInt32 index, char* text) override;
  bool beginEdit(VstInt32 index) override;
  bool endEdit(VstInt32 index) override;
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
  bool getEffectName(char* text) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  VstInt32 getVendorVersion() override;
  VstInt32 canDo(char* text) override;
  VstPlugCategory getPlugCategory() override;
  void setBlockSizeAndSampleRate(VstInt32 size, float rate) override;

  // ---- own operations (the editor calls them through its effect pointer) ----------------------
  virtual void SetPresetName(const std::string& name);
  virtual const std::string& GetPresetName();
  virtual void SetParameterValue(int index, float normalized);
  virtual int GetPresetCount();
  virtual bool ReadMeters(float* input, float* output);
  virtual bool HasMeterData();
  virtual void ResetMeters();
  virtual void MeasureOutputPeak(float** outputs, int frames);
  virtual void MeasureInputPeak(float** inputs, int frames);
  virtual Kelmora::CPreset* GetCurrentPreset();
  virtual bool ApplyPreset(const Kelmora::CPreset& program);
  virtual void PushAllParameters();
  virtual void ApplyParameterToEngine(int index, Kelmora::CPreset* program);
  virtual int EditorCommand(int type, void* data, int size);
  virtual bool BuildParameters();
  virtual bool ReadPresetXml(Kelmora::CPreset* preset, TiXmlElement* presetElement,
                             bool applyIgnorePreferences);
  virtual bool ReadFxpFile(std::vector<char>* chunk, const boost::filesystem::path& file);
  virtual void WritePresetXml(const Kelmora::CPreset& preset, TiXmlElement* parent);
  virtual bool WriteFxpFile(const std::vector<char>* chunk, const boost::filesystem::path& file);
  virtual void BeforeParameterChange(int index, float* value);

  int WriteChunk(void** data, bool isPreset);
  int ReadChunk(const void* data, int size, bool isPreset, bool applyIgnorePreferences);

  // For the host's and the tests' view: the current program number and whether an engine
  // is running.
  int GetCurrentProgramIndex() const { return curProgram; }
  bool HasEngine();

 protected:
  Naldor_Reverb::IEffectEditor* GetEffectEditor() { return effectEditor; }
  // Builds the engine into *holder (CreateReverbEngine); a seam for tests that watch the
  // engine calls.
  virtual bool CreateEngine(CReverbBase** holder, float sampleRate, int blockSize, int quality,
                            int bitDepth);
  // Replaces the engine by one of the other precision (SetEngineBitDepth); the same kind of seam.
  virtual bool SwitchEnginePrecision(CReverbBase** holder, int bitDepth);

 private:
  void ProcessBlock(float** inputs, float** outputs, int frames, bool replacing);
  void PassThrough(float** inputs, float** outputs, int frames, bool replacing);
  bool BuildEngineOnDemand();
  platform::os::WindowHandle MessageOwner();

  CReverbBase* engine = nullptr;
  std::atomic<float> inputPeak{0.0f};
  std::atomic<float> outputPeak{0.0f};
  std::atomic<bool> meterDataReady{false};
  bool engineReady = false;
  bool bitDepthSwitching = false;
  Kelmora::CPreset* currentPreset = nullptr;
  Kelmora::CPresetBank* presetBank = nullptr;
  std::vector<char> chunkBuffer;
  CCriticalSection parameterLock;
  CCriticalSection processLock;
  std::int32_t startPresetIndex = 0;
  Naldor_Reverb::IEffectEditor* effectEditor = nullptr;
};

// The plug-in's unique ID, 'Vomb'.
constexpr VstInt32 kReverbUniqueId = ('V' << 24) | ('o' << 16) | ('m' << 8) | 'b';
