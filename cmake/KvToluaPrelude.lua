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

-- "invalid 'self'" names the method as scripts call it: the stock generator uses the C name,
-- which for a tolua_outside function is the glue function (BasePanelEx_registerScriptTapHandler
-- instead of registerScriptTapHandler).
local current_function
local base_function_supcode = classFunction.supcode
function classFunction:supcode(local_constructor)
  local outer = current_function
  current_function = self
  base_function_supcode(self, local_constructor)
  current_function = outer
end
local base_error_hook = output_error_hook
-- (The generator's loader reads no "..." in a parameter list.)
function output_error_hook(fmt, name)
  if current_function and name == current_function.name and current_function.lname and
     string.find(fmt, "invalid 'self' in function", 1, true) then
    name = current_function.lname
  end
  return base_error_hook(fmt, name)
end

-- A value type that this package only returns (kv.Vec2 from a game call) is declared, and
-- collected, by the package that binds its class; the stock generator would still write a
-- collector for it here that nothing registers.
local base_package_requirecollection = classPackage.requirecollection
function classPackage:requirecollection(t)
  base_package_requirecollection(self, t)
  for type in pairs(t) do
    if not _global_classes[type] then
      t[type] = nil
    end
  end
  return next(t) ~= nil
end
