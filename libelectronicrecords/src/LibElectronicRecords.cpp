// Users, permissions and electronic records live in this library.
namespace Vostra::LibElectronicRecords {
}
