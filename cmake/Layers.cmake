# One static library per layer, from every source file of its folder.
# A layer's sources may hold the global operator new/delete in
# src/elem/bent/memory/GlobalNew.cpp; that file is kept out of the library and
# given its own object target so only the game and the tests that test
# it replace the C library's operators.
set(TANDREL_GLOBAL_NEW ${CMAKE_SOURCE_DIR}/src/elem/bent/memory/GlobalNew.cpp)

function(tandrel_engine_flags target)
endfunction()

function(tandrel_layer name dir deps)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  list(REMOVE_ITEM srcs ${TANDREL_GLOBAL_NEW})
  list(FILTER srcs EXCLUDE REGEX "/src/main/main\\.cpp$")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    tandrel_engine_flags(${name})
  else()
    add_library(${name} INTERFACE)
  endif()
  if(srcs)
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${deps} Threads::Threads)
  else()
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${deps} Threads::Threads)
  endif()
endfunction()

# Compiles every header of src/ on its own, so each includes what it uses.
function(tandrel_header_check)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src
       ${CMAKE_SOURCE_DIR}/src/*.h)
  set(gen_dir ${CMAKE_BINARY_DIR}/header_check)
  set(gen_srcs)
  foreach(h ${headers})
    string(MAKE_C_IDENTIFIER ${h} id)
    set(f ${gen_dir}/${id}.cpp)
    set(content "#include \"${h}\"\n")
    if(EXISTS ${f})
      file(READ ${f} old)
    else()
      set(old "")
    endif()
    if(NOT old STREQUAL content)
      file(WRITE ${f} ${content})
    endif()
    list(APPEND gen_srcs ${f})
  endforeach()
  if(gen_srcs)
    add_library(header_check OBJECT ${gen_srcs})
    target_include_directories(header_check PRIVATE ${CMAKE_SOURCE_DIR}/src
                               ${LUA51_INCLUDE_DIR})
    target_link_libraries(header_check PRIVATE ZLIB::ZLIB)
    tandrel_engine_flags(header_check)
  endif()
endfunction()

# The engine's global operator new/delete, linked only where wanted.
function(tandrel_global_new)
  if(EXISTS ${TANDREL_GLOBAL_NEW})
    add_library(bent_global_new OBJECT ${TANDREL_GLOBAL_NEW})
    target_link_libraries(bent_global_new PUBLIC bent)
    tandrel_engine_flags(bent_global_new)
  endif()
endfunction()
