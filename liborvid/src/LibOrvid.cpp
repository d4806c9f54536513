// The analysis engine lives in this library.
namespace Vostra::LibOrvid {
}
