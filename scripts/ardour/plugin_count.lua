-- Prints how many times Ardour lists each named Linux VST plug-in (its plug-in selector's list),
-- one "listed COUNT NAME" a line.
--   ardour7-lua plugin_count.lua NAME...
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local count = {}
for info in ARDOUR.LuaAPI.list_plugins():iter() do
  if info.type == ARDOUR.PluginType.LXVST then count[info.name] = (count[info.name] or 0) + 1 end
end
for _, name in ipairs(arg) do print("listed " .. (count[name] or 0) .. " " .. name) end
