// The shared platform library is assembled from the static modules beside this file.
