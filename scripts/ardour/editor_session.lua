-- Builds a saved Ardour session for trying the plug-ins' windows: one stereo track whose audio is
-- the bundled noise generator, followed by KelmoraReverb and TrevkaEQ (with "bare", by nothing).
--   ardour7-lua editor_session.lua SESSION_DIR SESSION_NAME [bare]
local dir, name, mode = arg[1], arg[2], arg[3]
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local s = create_session(dir, name, 48000)
assert(s, "could not create the session")
local track = s:new_audio_track(2, 2, nil, 1, "Voice", ARDOUR.PresentationInfo.max_order,
                                ARDOUR.TrackMode.Normal, true):front()
local chain = { { "ACE Noise", ARDOUR.PluginType.Lua } }
if mode ~= "bare" then
  table.insert(chain, { "Kelmora Reverb", ARDOUR.PluginType.LXVST })
  table.insert(chain, { "TrevkaEQ", ARDOUR.PluginType.LXVST })
end
for position, entry in ipairs(chain) do
  local plugin = ARDOUR.LuaAPI.new_plugin(s, entry[1], entry[2], "")
  assert(not plugin:isnil(), "Ardour does not list " .. entry[1] .. " (installed and scanned?)")
  track:add_processor_by_index(plugin, position - 1, nil, true)
end
s:save_state("", false, false, false, false, false)
print("saved", dir, name)
close_session()
