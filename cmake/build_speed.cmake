# What keeps a fresh build short on a small machine: each target parses the Qt and standard
# headers once (a precompiled header per kind of target) and the test programs compile their
# sources in batches (unity build).

# Unity batches are kept to the test programs: a test file spends most of its time in the
# GoogleTest and QtTest templates that every file of its area instantiates alike, while the
# library's files are light and many of them keep file-local names of the same spelling.
option(QX_UNITY_BUILD "Compile the sources of each test program in batches" ON)
function(qx_unity target)
  if(QX_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A fixture in a file's anonymous namespace is that file's own even when the file is
    # compiled inside a batch; the warning takes the batch's included files for headers.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The headers nearly every file of a kind includes. A file still includes what it uses: the
# precompiled header only saves the parsing, it never hides a missing include from a reader.
set(QX_PCH_CORE <algorithm> <cstdint> <functional> <memory> <optional> <utility> <vector>
  <QByteArray> <QList> <QObject> <QPointer> <QString> <QStringList> <QTimer>)
set(QX_PCH_WIDGETS ${QX_PCH_CORE} <QCheckBox> <QComboBox> <QGridLayout> <QGroupBox>
  <QHBoxLayout> <QLabel> <QLineEdit> <QPushButton> <QRadioButton> <QVBoxLayout> <QWidget>)
set(QX_PCH_TESTS ${QX_PCH_WIDGETS} <QSignalSpy> <QTest> <gtest/gtest.h>)

option(QX_PRECOMPILED_HEADERS "Precompile the Qt and standard headers of each kind of target" ON)

# Gives `target` the precompiled header of its kind (CORE, WIDGETS or TESTS). The first target
# of a kind compiles it and the others of that kind reuse it; make the first a library that the
# others link, so that they wait for nothing else of it. Should the flags of two targets of a
# kind ever differ in a way that matters, -Winvalid-pch (an error here) says so.
function(qx_precompile target kind)
  if(NOT QX_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(first GLOBAL PROPERTY QX_PCH_OWNER_${kind})
  if(first)
    target_precompile_headers(${target} REUSE_FROM ${first})
  else()
    target_precompile_headers(${target} PRIVATE ${QX_PCH_${kind}})
    set_property(GLOBAL PROPERTY QX_PCH_OWNER_${kind} ${target})
  endif()
endfunction()
