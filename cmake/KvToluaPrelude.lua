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

-- A const reference to a basic type (const std::string&, const int&) is an input only; the stock
-- generator hands it back as an extra result, which shifts multiple-value calls such as
-- f(kv.Sprite:create("a.png")). Non-const references stay in/out parameters.
local base_retvalue = classDeclaration.retvalue
function classDeclaration:retvalue()
  local const = string.find(" " .. (self.mod or "") .. " " .. (self.type or "") .. " ",
                            "%sconst%s")
  if self.ret ~= '' and const then
    return 0
  end
  return base_retvalue(self)
end
