# Sourced by test.sh, run.sh and scripts/run-fuzz.sh: how the builds use the compiler cache.
# Sets `launcher` to the CMake arguments that put ccache in front of the compilers (empty
# without ccache).
launcher=()
# Paths relative to the tree's root, so that a clone in another folder (CI) hits the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=1
# The precompiled headers (cmake/Precompiled.cmake) are made moments before the sources that
# include them: without this ccache would take them for headers still being written and
# cache none of those sources.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# Every source hashes its precompiled header (up to 200 MB): the inode cache keeps that hash
# once made, which takes a hit from 1.5 s to 0.1 s. Depend mode takes the headers a source read
# from the compiler's own dependency list, so a miss does not run the preprocessor first.
export CCACHE_INODECACHE=${CCACHE_INODECACHE:-true}
export CCACHE_DEPEND=${CCACHE_DEPEND:-true}
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  ./scripts/ccache-size.sh
fi
