# Every library and test exists in a plain flavour and, with VELLUMAR_SANITIZE, in a
# flavour built with AddressSanitizer and UndefinedBehaviorSanitizer ("-san" suffix), so
# that one CTest run covers both.

set(VELLUMAR_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)

set(VELLUMAR_FLAVOURS plain)
if(VELLUMAR_SANITIZE)
  list(APPEND VELLUMAR_FLAVOURS san)
endif()

# The name of a target in a flavour; targets that are not ours (Qt, GTest) keep their name.
function(vellumar_flavoured out name flavour)
  if(flavour STREQUAL "plain" OR NOT name MATCHES "^vellumar_")
    set(${out} ${name} PARENT_SCOPE)
  else()
    set(${out} ${name}-${flavour} PARENT_SCOPE)
  endif()
endfunction()

function(vellumar_apply_flavour target flavour)
  if(flavour STREQUAL "san")
    target_compile_options(${target} PRIVATE ${VELLUMAR_SAN_FLAGS})
    target_link_options(${target} PRIVATE ${VELLUMAR_SAN_FLAGS})
  elseif(flavour STREQUAL "fuzz")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                             -fno-sanitize-recover=all)
  endif()
endfunction()

# vellumar_library(NAME SOURCES ... LINK ...)
function(vellumar_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LINK;FLAVOURS" ${ARGN})
  if(NOT A_FLAVOURS)
    set(A_FLAVOURS ${VELLUMAR_FLAVOURS})
  endif()
  foreach(flavour IN LISTS A_FLAVOURS)
    vellumar_flavoured(target ${name} ${flavour})
    add_library(${target} STATIC ${A_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    foreach(dep IN LISTS A_LINK)
      vellumar_flavoured(d ${dep} ${flavour})
      target_link_libraries(${target} PUBLIC ${d})
    endforeach()
    vellumar_apply_flavour(${target} ${flavour})
  endforeach()
endfunction()

# vellumar_test(NAME SOURCES ... LINK ... [ENV ...] [WRAPPER COMMAND...]): one executable per
# flavour, each a CTest test, run by WRAPPER when given; the sanitizer flavour is named
# "san.NAME". A test that exits with 77 is skipped.
function(vellumar_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LINK;ENV;WRAPPER" ${ARGN})
  foreach(flavour IN LISTS VELLUMAR_FLAVOURS)
    string(REPLACE "." "_" exe test_${name})
    if(NOT flavour STREQUAL "plain")
      set(exe ${exe}-${flavour})
    endif()
    add_executable(${exe} ${A_SOURCES})
    foreach(dep IN LISTS A_LINK)
      vellumar_flavoured(d ${dep} ${flavour})
      target_link_libraries(${exe} PRIVATE ${d})
    endforeach()
    vellumar_apply_flavour(${exe} ${flavour})
    if(flavour STREQUAL "plain")
      set(testname ${name})
    else()
      set(testname ${flavour}.${name})
    endif()
    add_test(NAME ${testname} COMMAND ${A_WRAPPER} $<TARGET_FILE:${exe}>)
    set_tests_properties(${testname} PROPERTIES LABELS ${flavour} SKIP_RETURN_CODE 77
      ENVIRONMENT "${A_ENV};ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endforeach()
endfunction()

# vellumar_test_files(PREFIX LINK ... [ENV ...] [WRAPPER ...]): every NAME_test.cpp in the
# calling folder is the test PREFIX.NAME.
function(vellumar_test_files prefix)
  cmake_parse_arguments(A "" "" "LINK;ENV;WRAPPER" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src IN LISTS sources)
    get_filename_component(stem ${src} NAME_WE)
    string(REGEX REPLACE "_test$" "" stem ${stem})
    vellumar_test(${prefix}.${stem} SOURCES ${src} LINK ${A_LINK} ENV ${A_ENV}
      WRAPPER ${A_WRAPPER})
  endforeach()
endfunction()
