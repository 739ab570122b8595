-- Builds a saved Ardour session: one stereo track whose audio is the bundled noise generator,
-- followed (unless the third argument is "dry") by TrevkaEQ with its program "Bassdrum".
--   ardour7-lua make_session.lua SESSION_DIR SESSION_NAME [dry]
local dir, name, mode = arg[1], arg[2], arg[3]
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local s = create_session(dir, name, 48000)
assert(s, "could not create the session")

local tracks = s:new_audio_track(2, 2, nil, 1, "Drums", ARDOUR.PresentationInfo.max_order,
                                 ARDOUR.TrackMode.Normal, true)
local track = tracks:front()

local noise = ARDOUR.LuaAPI.new_plugin(s, "ACE Noise", ARDOUR.PluginType.Lua, "")
assert(not noise:isnil(), "no ACE Noise")
track:add_processor_by_index(noise, 0, nil, true)

if mode ~= "dry" then
  local eq = ARDOUR.LuaAPI.new_plugin(s, "TrevkaEQ", ARDOUR.PluginType.LXVST, "")
  assert(not eq:isnil(), "Ardour does not list TrevkaEQ (installed and scanned?)")
  track:add_processor_by_index(eq, 1, nil, true)
  local plugin = eq:to_insert():plugin(0)
  local preset = plugin:preset_by_label("Bassdrum")
  assert(preset, "no program Bassdrum")
  assert(plugin:load_preset(preset), "Bassdrum did not load")
  print("TrevkaEQ program:", plugin:last_preset().label)
end

s:save_state("", false, false, false, false, false)
print("saved", dir, name)
close_session()
