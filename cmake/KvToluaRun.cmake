# Runs the tolua++ generator for one package (cmake -P, from kv_tolua_bindings).
# In: TOLUA, PKG, NAME, OUT_CPP, OUT_H, PRELUDE.
#
# The generator exits 0 even on parse errors and may leave half an output behind, so its output
# text decides: any "** tolua" line other than a warning fails the step and nothing is left.
get_filename_component(pkg_dir ${PKG} DIRECTORY)
get_filename_component(pkg_name ${PKG} NAME)
get_filename_component(out_dir ${OUT_CPP} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
file(REMOVE ${OUT_CPP} ${OUT_H})
set(tmp_cpp ${OUT_CPP}.part)
set(tmp_h ${OUT_H}.part)
file(REMOVE ${tmp_cpp} ${tmp_h})

execute_process(
  COMMAND ${TOLUA} -L ${PRELUDE} -n ${NAME} -o ${tmp_cpp} -H ${tmp_h} ${pkg_name}
  WORKING_DIRECTORY ${pkg_dir}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
set(text "${out}${err}")

string(REGEX REPLACE "\\*\\* tolua warning[^\n]*" "" without_warnings "${text}")
if(NOT rc EQUAL 0 OR without_warnings MATCHES "\\*\\* tolua" OR NOT EXISTS ${tmp_cpp}
   OR NOT EXISTS ${tmp_h})
  file(REMOVE ${tmp_cpp} ${tmp_h})
  message(FATAL_ERROR "tolua++ failed on ${PKG} (exit ${rc}):\n${text}")
endif()
if(text MATCHES "\\*\\* tolua warning")
  message(WARNING "tolua++ warnings for ${PKG}:\n${text}")
endif()

# Reproducible outputs: drop the generation date.
set(stamp_re "(Generated automatically by tolua\\+\\+-[0-9.]+) on [^\n]*")

file(READ ${tmp_cpp} cpp)
string(REGEX REPLACE "${stamp_re}" "\\1." cpp "${cpp}")
# The prelude routes object pushes through kv::script::pushObject.
string(REPLACE "#include \"tolua++.h\"\n"
               "#include \"tolua++.h\"\n#include \"engine/script/BindingChecks.h\"\n#include \"engine/script/ScriptObjects.h\"\n"
               cpp "${cpp}")
# Static operations accept a dot call on the class table as well as a colon call.
string(REGEX REPLACE
       "#ifndef TOLUA_RELEASE\n tolua_Error tolua_err;\n if \\(\n     !tolua_isusertable\\(tolua_S,1,\"([^\"]+)\",0,&tolua_err\\)"
       "#ifdef TOLUA_RELEASE\n kv::script::acceptStaticCallWithoutClass(tolua_S, \"\\1\");\n#else\n tolua_Error tolua_err;\n if (\n     !kv::script::isStaticCall(tolua_S,\"\\1\",&tolua_err)"
       cpp "${cpp}")
# The quicker checks of BindingChecks.h; functions are registered with the cache they use. A
# function that checks and then reads an object in argument 1 reads it from what the check saw
# (no "}" comes between the two within a function).
string(REGEX REPLACE
       "\n{\n#ifndef TOLUA_RELEASE\n tolua_Error tolua_err;\n if \\(\n     !tolua_isusertype\\(tolua_S,1,([^}]*)tolua_tousertype\\(tolua_S,1,0\\)"
       "\n{\n void* kvSelf = nullptr;\n#ifndef TOLUA_RELEASE\n tolua_Error tolua_err;\n if (\n     !kv::script::isSelf(tolua_S,&kvSelf,\\1kv::script::selfOr(tolua_S,kvSelf)"
       cpp "${cpp}")
string(REPLACE "tolua_function(tolua_S," "kv::script::bindFunction(tolua_S," cpp "${cpp}")
string(REPLACE "tolua_isusertype(tolua_S," "kv::script::isUserType(tolua_S," cpp "${cpp}")
string(REPLACE "tolua_tousertype(tolua_S," "kv::script::toUserType(tolua_S," cpp "${cpp}")
string(REPLACE "tolua_isnoobj(tolua_S," "kv::script::isNoObj(tolua_S," cpp "${cpp}")
string(REPLACE "tolua_isnumber(tolua_S," "kv::script::isNumber(tolua_S," cpp "${cpp}")
string(REPLACE "tolua_isstring(tolua_S," "kv::script::isString(tolua_S," cpp "${cpp}")
string(REPLACE "tolua_iscppstring(tolua_S," "kv::script::isString(tolua_S," cpp "${cpp}")
string(REPLACE "tolua_isboolean(tolua_S," "kv::script::isBoolean(tolua_S," cpp "${cpp}")
# The runtime's number and boolean pushes only forward to these.
string(REPLACE "tolua_pushnumber(tolua_S," "lua_pushnumber(tolua_S," cpp "${cpp}")
string(REPLACE "tolua_pushboolean(tolua_S," "lua_pushboolean(tolua_S," cpp "${cpp}")
file(WRITE ${OUT_CPP} "${cpp}")

file(READ ${tmp_h} h)
string(REGEX REPLACE "${stamp_re}" "\\1." h "${h}")
if(NOT h MATCHES "#include \"tolua\\+\\+.h\"")
  string(REPLACE "/* Exported function */" "#include \"tolua++.h\"\n\n/* Exported function */" h
                 "${h}")
endif()
file(WRITE ${OUT_H} "${h}")
file(REMOVE ${tmp_cpp} ${tmp_h})
