// The image value type of the analysis lives in this library.
namespace Vostra::LibImageProcessing {
}
