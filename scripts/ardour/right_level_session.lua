-- Builds a saved Ardour session for the equalizer's right level: one stereo track playing the bundled
-- noise generator into TrevkaEQ (program 0); the trial gives it its 12 s session range. With "automated": In Left (parameter
-- 49) played from automation, 0 dB for 2 s, then down to position 0.4 (-7.93 dB) at 4 s and held;
-- In Right (50) a constant lane at 0.75 (0 dB). Without it, nothing is automated (the reference).
--   ardour7-lua right_level_session.lua SESSION_DIR SESSION_NAME [automated]
local dir, name, mode = arg[1], arg[2], arg[3]
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local s = create_session(dir, name, 48000)
assert(s, "could not create the session")
local track = s:new_audio_track(2, 2, nil, 1, "Voice", ARDOUR.PresentationInfo.max_order,
                                ARDOUR.TrackMode.Normal, true):front()
local noise = ARDOUR.LuaAPI.new_plugin(s, "ACE Noise", ARDOUR.PluginType.Lua, "")
assert(not noise:isnil(), "no ACE Noise")
track:add_processor_by_index(noise, 0, nil, true)
local eq = ARDOUR.LuaAPI.new_plugin(s, "TrevkaEQ", ARDOUR.PluginType.LXVST, "")
assert(not eq:isnil(), "Ardour does not list TrevkaEQ (installed and scanned?)")
track:add_processor_by_index(eq, 1, nil, true)

local second = 48000
local function at(seconds) return Temporal.timepos_t(math.floor(seconds * second)) end
if mode == "automated" then
  -- lane INDEX {{seconds, value}, ...}: the parameter's automation, played.
  local function lane(index, points)
    local al, cl = ARDOUR.LuaAPI.plugin_automation(eq, index)
    assert(not al:isnil(), "no automation for parameter " .. index)
    for _, p in ipairs(points) do cl:add(at(p[1]), p[2], false, false) end
    eq:to_insert():to_automatable()
      :automation_control(Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, index), false)
      :set_automation_state(ARDOUR.AutoState.Play)
  end
  lane(49, { { 0, 0.75 }, { 2, 0.75 }, { 4, 0.4 }, { 12, 0.4 } })
  lane(50, { { 0, 0.75 }, { 12, 0.75 } })
end
s:save_state("", false, false, false, false, false)
print("saved", dir, name)
close_session()
