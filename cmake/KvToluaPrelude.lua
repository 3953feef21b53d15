-- Loaded into the tolua++ generator before it reads a package (tolua++ -L).
-- Every object the bindings push goes through kv::script::pushObject<T>, which, for
-- reference-counted engine objects, lets the host drop the script's handle when the object dies.
local base_get_push_function = get_push_function
function get_push_function(t)
  local f = base_get_push_function(t)
  if f == "tolua_pushusertype" then
    return "kv::script::pushObject<" .. t .. ">"
  end
  return f
end
