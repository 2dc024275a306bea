# Sets `variable` to the sources, headers, forms and resources below `folder`.
function(zarvo_collect_sources variable folder)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h ${folder}/*.ui ${folder}/*.qrc)
    set(${variable} ${files} PARENT_SCOPE)
endfunction()

# Precompiles the library headers that nearly every file reads, and any further ones given, which more than halves the
# build time. Other targets use them with REUSE_FROM, and must be compiled with the same options.
function(zarvo_add_precompiled_headers target)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "")
    add_library(${target} OBJECT ${source})
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
    target_link_libraries(${target} PRIVATE ${ZARVO_LIBRARIES})
    target_precompile_headers(${target} PRIVATE
        <algorithm> <array> <atomic> <cmath> <functional> <map> <memory> <mutex> <optional> <random> <vector>
        <QDebug> <QDomElement> <QFile> <QJSEngine> <QObject> <QRectF> <QSqlDatabase> <QSqlQuery> <QStringList>
        <QVariant> ${ARGN})
endfunction()
