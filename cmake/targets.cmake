# Sets `variable` to the sources, headers, forms and resources below `folder`.
function(zarvo_collect_sources variable folder)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h ${folder}/*.ui ${folder}/*.qrc)
    set(${variable} ${files} PARENT_SCOPE)
endfunction()

# The library headers that nearly every file reads. Precompiling them more than halves the build time.
set(ZARVO_COMMON_HEADERS
    <algorithm> <array> <atomic> <cmath> <functional> <map> <memory> <mutex> <optional> <random> <vector>
    <QDebug> <QDomElement> <QFile> <QJSEngine> <QObject> <QRectF> <QSqlDatabase> <QSqlQuery> <QStringList> <QVariant>)
