# The shipping libkelvora.so in a real JVM (ShippingCheck.cmake), included by the top-level
# CMakeLists.txt in builds without sanitizers: the release preset, run by scripts/test-library.
find_package(Java COMPONENTS Runtime Development QUIET)
if(NOT Java_JAVA_EXECUTABLE OR NOT Java_JAVAC_EXECUTABLE)
  message(STATUS "kelvora: the shipping library's JVM test is left out (no JDK)")
  return()
endif()
enable_testing()
set(kv_shipping_dir ${CMAKE_CURRENT_LIST_DIR})
set(kv_shipping_classes ${CMAKE_BINARY_DIR}/tests/java/shipping-classes)
set(kv_shipping_sources ${kv_shipping_dir}/kvtest/ShippingRun.java
                        ${kv_shipping_dir}/org/kelvora/engine/KvRenderer.java
                        ${CMAKE_SOURCE_DIR}/tests/java/activity/com/tarvik/vexa/kelvora.java)
add_custom_command(
  OUTPUT ${kv_shipping_classes}/kvtest/ShippingRun.class
  COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -d ${kv_shipping_classes} ${kv_shipping_sources}
  DEPENDS ${kv_shipping_sources}
  COMMENT "javac ShippingRun.java KvRenderer.java kelvora.java")
add_custom_target(kv_java_shipping DEPENDS ${kv_shipping_classes}/kvtest/ShippingRun.class)
add_dependencies(kelvora kv_java_shipping)
add_test(NAME ShippingLibraryInAJvm
         COMMAND ${CMAKE_COMMAND} -DJAVA=${Java_JAVA_EXECUTABLE} -DCLASSES=${kv_shipping_classes}
                 -DLIBRARY_DIR=$<TARGET_FILE_DIR:kelvora>
                 -DWORK=${CMAKE_BINARY_DIR}/tests/java/shipping
                 -P ${kv_shipping_dir}/ShippingCheck.cmake)
set_tests_properties(ShippingLibraryInAJvm PROPERTIES LABELS shipping)
