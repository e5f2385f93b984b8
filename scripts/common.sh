# Shared settings of the build scripts (sourced).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"

# Development values of the build settings. A real client is built with the maker's own.
DEV_SETTINGS=(
  -DZVN_ARCHIVE_PASSWORD=dev12
  -DZVN_DATABASE_KEY=kw01
  -DZVN_DEFAULT_SERVICE_HOST=127.0.0.1
  -DZVN_SERVICE_NAMESPACE=http://webservice.zorvan.com/
)
# The tests' probe site: a listener the end-to-end tests start on loopback.
TEST_PROBE_PORT=47981
