# Sourced by the build scripts: compiler cache settings shared by every checkout.
export CCACHE_BASEDIR="${ROOT:?}"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
JOBS="${CANTELO_JOBS:-$(nproc)}"
