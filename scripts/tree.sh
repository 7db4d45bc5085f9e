# What the release scripts know of the tree they run in (sourced, run from
# the tree's top): a git clone, or an unpacked release without git.

in_git_clone() {
  # git gives the top level as a physical path; so must the comparison.
  [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]
}

# Ends the script $1 with one line if the output folder $2 is the tree or
# holds it: what is staged and moved there must never take the tree's place.
refuse_output_holding_tree() {
  local out tree
  out=$(cd "$2" && pwd -P)
  tree=$(pwd -P)
  case "$tree/" in
    "${out%/}/"*)
      echo "$1: the output folder $2 is the source tree or holds it; name another" >&2
      exit 2 ;;
  esac
}

# The time the tree's files are given: the last commit's, or without git the
# date of debian/changelog, as dpkg-buildpackage takes it.
source_date_epoch() {
  if in_git_clone; then
    git log -1 --format=%ct
  else
    date --date="$(dpkg-parsechangelog --show-field Date)" +%s
  fi
}

mirbel_version() {
  sed -n 's/^project(mirbel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt
}

# Copies the tree's files, without its build output, into the folder $1.
copy_tree() {
  mkdir -p "$1"
  if in_git_clone; then
    # The files of the work tree that git does not ignore; a tracked file
    # deleted from the work tree is not there to copy.
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do
        if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
      done |
      tar --null --files-from=- --create --file=- | tar --extract --file=- --directory="$1"
  else
    tar --create --exclude=./build --file=- . | tar --extract --file=- --directory="$1"
  fi
}

# Closes every file descriptor but standard input, output and error, as a
# command started afresh has them. Descriptors a caller leaked (a test
# runner's, a lock) would otherwise push those mmdebstrap opens for its
# hooks past 9, which the hooks' shell, dash, cannot name.
close_inherited_fds() {
  local fd
  for fd in /proc/$BASHPID/fd/*; do
    fd=${fd##*/}
    [ "$fd" -le 2 ] || eval "exec $fd>&-"
  done
}

# Whether $1 reads as a Debian suite's name, which nothing made into a path
# could climb out of.
is_release_name() {
  [[ $1 =~ ^[a-z][a-z0-9]*(-[a-z0-9]+)*$ ]]
}

# The user's cache of Mirbel's tools: in XDG_CACHE_HOME where that is an
# absolute path (XDG tools ignore a relative one), and never in the tree,
# whose copies would copy it.
mirbel_cache() {
  local base=${XDG_CACHE_HOME:-}
  case "$base" in /*) ;; *) base=$HOME/.cache ;; esac
  case "$(realpath -m "$base/mirbel")/" in
    "$(pwd -P)/"*)
      echo "$1: the cache $base/mirbel lies in the source tree; set XDG_CACHE_HOME to a folder outside it" >&2
      return 1 ;;
  esac
  echo "$base/mirbel"
}
